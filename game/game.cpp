// The game library: every screen of Zeffolo lives in the folders beside this file.
