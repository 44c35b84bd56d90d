# Helpers for building libraries from Debian's own source packages into a
# cache outside the work tree. Sourced by build-web-deps.sh and
# build-windows-deps.sh; expects `log` to be defined by the caller.

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)

# The installed (else candidate) version of a binary package. The source
# version matches the -dev package's, so keying a cache by it means a Debian
# update of any library gives a fresh prefix.
version_of() {
  local v
  v=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true)
  [[ -n "$v" ]] || v=$(apt-cache policy "$1" | awk '/Candidate:/ {print $2}')
  [[ -n "$v" && "$v" != "(none)" ]] || { log "cannot tell the version of $1"; exit 1; }
  echo "$v"
}

# The versions of the four libraries, as one cache-key fragment.
library_versions_key() {
  local key
  key="sdl2-$(version_of libsdl2-dev)_ttf-$(version_of libsdl2-ttf-dev)"
  key+="_image-$(version_of libsdl2-image-dev)_freetype-$(version_of libfreetype-dev)"
  echo "${key//[^A-Za-z0-9._-]/_}"
}

# Source packages need a deb-src entry mirroring the binary one.
ensure_deb_src() {
  if apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then
    return
  fi
  local list=/etc/apt/sources.list.d/nuriham-deb-src.sources
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${as_root[@]}" tee "$list" >/dev/null
  elif [[ -f /etc/apt/sources.list ]]; then
    list=/etc/apt/sources.list.d/nuriham-deb-src.list
    sed -n -e 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list |
      "${as_root[@]}" tee "$list" >/dev/null
  else
    log "no Debian source list found to mirror"
    exit 1
  fi
  log "added $list"
  "${as_root[@]}" apt-get update -qq
}

# Downloads and unpacks (with Debian's patches) the four libraries' sources
# into the current directory.
fetch_library_sources() {
  ensure_deb_src
  log "fetching sources"
  apt-get source --download-only -qq libsdl2 libsdl2-ttf libsdl2-image freetype >/dev/null
  local dsc
  for dsc in *.dsc; do
    dpkg-source --no-check -x "$dsc" >/dev/null
  done
}

# The unpacked source directory of a source package, as an absolute path.
src_dir() {
  local d
  d=$(find . -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1)
  [[ -n "$d" ]] || { log "source of $1 not unpacked"; exit 1; }
  echo "$PWD/${d#./}"
}

# Holds an exclusive lock on the cache for the rest of the script, so that a
# second run waits for the first and then finds its finished prefix instead
# of building into the same place.
lock_cache() {
  local cache_root=$1
  mkdir -p "$cache_root"
  exec {cache_lock_fd}>"$cache_root/.lock"
  if ! flock -n "$cache_lock_fd"; then
    log "waiting for another build of the libraries to finish"
    flock "$cache_lock_fd"
  fi
}

# Takes the cache's lock, then sets up `work` (a scratch folder removed when
# the script ends, the current directory from here on) and `staging` (where
# the libraries are installed until publish_prefix), and unpacks the sources
# into `work`. Ends the script, printing the prefix, when it is finished.
begin_build() {
  local cache_root=$1 prefix=$2
  exit_if_complete "$prefix"
  lock_cache "$cache_root"
  exit_if_complete "$prefix"
  work=$(mktemp -d "${TMPDIR:-/tmp}/nuriham-deps.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  staging="$prefix.partial"
  rm -rf "$staging"
  mkdir -p "$staging"
  cd "$work"
  fetch_library_sources
}

# Configures, builds and installs one library into `staging`: build NAME
# SOURCE_DIR [cmake options]. The configure command is the array `configure`
# (cmake, with the toolchain for the target).
build() {
  local name=$1 src=$2
  shift 2
  log "building $name"
  "${configure[@]}" -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_PREFIX_PATH="$staging" \
    -DCMAKE_FIND_ROOT_PATH="$staging" "$@" >"$work/$name.configure.log" 2>&1 ||
    { tail -n 40 "$work/$name.configure.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "${JOBS:-$(nproc)}" >"$work/$name.build.log" 2>&1 ||
    { tail -n 40 "$work/$name.build.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >/dev/null
}

# Prints a finished prefix and ends the script; returns when it is not finished.
exit_if_complete() {
  [[ -f "$1/.complete" ]] || return 0
  log "reusing $1"
  echo "$1"
  exit 0
}

# Moves a staged build into place, marked complete only once it is all there,
# so an interrupted run never leaves a prefix that looks finished.
publish_prefix() {
  local staging=$1 prefix=$2
  rm -rf "$prefix"
  mv "$staging" "$prefix"
  touch "$prefix/.complete"
  log "installed into $prefix"
  echo "$prefix"
}
