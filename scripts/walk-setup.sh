# What the scripts that play the walk over every screen share, sourced by
# them: from the repository's top, the game to run ($ZEFFOLO, or the ci
# build's) and the walk. The sourcing script names itself in $tool.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
zeffolo=${ZEFFOLO:-build/ci/desktop/zeffolo}
walk=tests/desktop/walk.script
[ -x "$zeffolo" ] || { echo "$tool: build $zeffolo first" >&2; exit 2; }
