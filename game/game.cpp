// The game library. Its rooms are the folders beside this file, and their
// arrows point one way: app (the shell, which registers every screen) ->
// menus, play -> overlays -> core (shared state, the vertical scale, the
// navigation point) -> engine. A screen reaches another only through
// game/core/navigation.h.
