#!/bin/sh
# Reads every #include (and the platform names) in engine/, game/, content/ and app/ and fails,
# naming file:line, where a layer reaches up or a platform library leaks out of its one folder.
# Every target sees the whole tree on its include path, so the compiler cannot catch these.
#
#   app > content > game > engine: a file includes its own layer and the ones below it.
#   engine/render (the OpenGL renderer) is for app/ alone.
#   SDL only in app/, OpenGL only in engine/render, SQLite only in engine/store,
#   Recast/Detour only in engine/nav (their types stay behind its public headers).
#   Quoted includes are written from the repository root ("engine/core/Scene.h"), so that the
#   path alone says which layer a header belongs to.
#
# usage: check_layers.sh [ROOT]   (default: the repository this script lives in)
set -eu
root=${1:-$(dirname "$0")/..}
cd "$root"

files=$(find engine game content app -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) 2>/dev/null | LC_ALL=C sort)
[ -n "$files" ] || { echo "check_layers: no sources under $root"; exit 2; }

# shellcheck disable=SC2086
LC_ALL=C awk '
function rank(layer) {
    if (layer == "engine") return 0
    if (layer == "game") return 1
    if (layer == "content") return 2
    if (layer == "app") return 3
    return -1
}
function fail(msg) { printf "%s:%d: %s\n", FILENAME, FNR, msg; bad++ }
# The folder a platform name belongs to, or "" when it is none of them.
function owner(kind) {
    if (kind == "SDL") return "app"
    if (kind == "OpenGL") return "engine/render"
    if (kind == "SQLite") return "engine/store"
    if (kind == "Recast/Detour") return "engine/nav"
    return ""
}
function allowed(kind,    o) {
    o = owner(kind)
    return area == o || layer == o
}
FNR == 1 {
    split(FILENAME, part, "/")
    layer = part[1]
    area = part[1] "/" part[2]
    inBlock = 0
}
{
    line = $0
    # Comments may talk about anything; only code counts.
    if (inBlock) {
        if (index(line, "*/") == 0) next
        line = substr(line, index(line, "*/") + 2)
        inBlock = 0
    }
    while (match(line, /\/\*/)) {
        rest = substr(line, RSTART + 2)
        if (index(rest, "*/") == 0) { line = substr(line, 1, RSTART - 1); inBlock = 1; break }
        line = substr(line, 1, RSTART - 1) " " substr(rest, index(rest, "*/") + 2)
    }
    sub(/\/\/.*/, "", line)
}
line ~ /^[ \t]*#[ \t]*include[ \t]*"/ {
    path = line
    sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", path)
    sub(/".*/, "", path)
    split(path, p, "/")
    target = p[1]
    if (rank(target) < 0 || index(path, "..") > 0) {
        fail("\"" path "\": quoted includes start at the repository root (engine/, game/, content/, app/)")
    } else if (rank(target) > rank(layer)) {
        fail(layer "/ may not include " target "/ (\"" path "\"): layers include only themselves and the layers below")
    } else if (target == "engine" && p[2] == "render" && layer != "app" && area != "engine/render") {
        fail("\"" path "\": engine/render is used by app/ only")
    }
    next
}
line ~ /^[ \t]*#[ \t]*include[ \t]*</ {
    path = line
    sub(/^[ \t]*#[ \t]*include[ \t]*</, "", path)
    sub(/>.*/, "", path)
    kind = ""
    if (path ~ /^SDL/) kind = "SDL"
    else if (path ~ /^(GL|GLES[0-9]*|KHR|glad|EGL)\// || path ~ /^(gl|glext|glcorearb)\.h$/) kind = "OpenGL"
    else if (path ~ /^sqlite3/) kind = "SQLite"
    else if (path ~ /^(Recast|Detour|DetourCrowd|DetourTileCache)/ || path ~ /^recastnavigation\//) kind = "Recast/Detour"
    if (kind != "" && !allowed(kind)) fail("<" path ">: " kind " belongs to " owner(kind) "/ only")
    next
}
{
    # Names without an include: a forward declaration or a type spelled out.
    kind = ""
    if (line ~ /(^|[^A-Za-z0-9_])SDL_[A-Za-z]/) kind = "SDL"
    else if (line ~ /(^|[^A-Za-z0-9_])sqlite3/) kind = "SQLite"
    else if (line ~ /(^|[^A-Za-z0-9_])(GL_[A-Z0-9_]+|GL(u?int|enum|float|sizei|boolean|char|bitfield|void)|gl[A-Z][a-z]+[A-Za-z0-9]*[ \t]*\()/) kind = "OpenGL"
    else if (line ~ /(^|[^A-Za-z0-9_])(dt|rc)(NavMesh|Crowd|Poly|Config|Context|Status)/) kind = "Recast/Detour"
    if (kind != "" && !allowed(kind)) fail("names " kind ", which belongs to " owner(kind) "/ only")
}
END {
    if (bad) { printf "check_layers: %d wrong reference%s\n", bad, bad == 1 ? "" : "s"; exit 1 }
}
' $files
echo "check_layers: ok ($(echo "$files" | wc -l) files)"
