# The 32-bit Windows build's tests on a host whose kernel executes no i386 program: the
# i386 programs (the 32-bit Wine, unixODBC, psqlODBC) run through qemu-i386 in a user and
# mount namespace of their own, so nothing of the host changes. Inside it a binfmt_misc
# instance of the namespace's own (Linux 6.7 and later) sends i386 ELF files to
# qemu-i386-static, and the i386 packages, unpacked into the build tree, are laid over /usr.
# Source it; i386_userland_unavailable says why this cannot work here, prepare_i386_userland
# makes the tree once, in_i386_userland runs a command inside.
#
# qemu-user 7.2 keeps one set of thread segment registers per process: once a second thread
# has started or ended, the others may run on its thread block. Only what runs in one
# thread runs here; the rest needs a real i386 processor (scripts/test-i686-vm).

BREVARK_SOURCE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
I386_USERLAND=${I386_USERLAND:-$BREVARK_SOURCE_ROOT/build/i386-userland}
# What the 32-bit build's tests run on, with what it needs.
I386_USERLAND_PACKAGES=(wine32 libodbc2 odbc-postgresql)

# i386_userland_unavailable: prints, in one line, why this host cannot run it; prints
# nothing where it can.
i386_userland_unavailable() {
  local release major minor
  release=$(uname -r)
  major=${release%%.*}
  minor=${release#*.}
  minor=${minor%%[!0-9]*}
  if [ "$major" -lt 6 ] || { [ "$major" -eq 6 ] && [ "$minor" -lt 7 ]; }; then
    echo "Linux $release has no binfmt_misc of a namespace's own (6.7 and later have)"
  elif ! unshare --user --map-root-user --mount true 2>/dev/null; then
    echo "this host gives no user namespace (unshare --user fails)"
  fi
}

# i386_apt DIR ARGS...: apt with the archive's lists (i386, and amd64 for qemu) and packages
# in DIR/apt, and an empty package database, so that it names every package of the i386
# closure and touches no state of the host's.
i386_apt() {
  local apt=$1/apt
  shift
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/cache"
  [ -f "$apt/status" ] || : >"$apt/status"
  apt-get -o APT::Architecture=i386 -o APT::Architectures::=i386 -o APT::Architectures::=amd64 \
    -o Dir::State::Lists="$apt/lists" -o Dir::State::status="$apt/status" \
    -o Dir::Cache="$apt/cache" -o Dir::Cache::Archives="$apt/archives" \
    -o Dir::Etc::Preferences=/dev/null -o Dir::Etc::PreferencesParts=/dev/null \
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}

# unpack_i386_packages DIR ROOT: the packages i386_apt fetched into DIR, unpacked into ROOT
# (their install scripts are not run: the one that matters is done here).
unpack_i386_packages() {
  local deb
  echo "i386: unpacking $(ls "$1"/apt/archives/*.deb | wc -l) packages into $2"
  mkdir -p "$2"
  for deb in "$1"/apt/archives/*.deb; do dpkg-deb -x "$deb" "$2"; done
  # libwine's install script turns MinGW's zlib1.dll into a Wine builtin; the host's
  # libwine:amd64 made the same file for its i386 side from the same package.
  cp /usr/lib/x86_64-linux-gnu/wine/i386-windows/zlib1.dll "$2/usr/lib/i386-linux-gnu/wine/i386-windows/"
}

# prepare_i386_userland: the tree, made once (a tree whose making was cut off is made again).
prepare_i386_userland() {
  local root=$I386_USERLAND/root dir
  [ -f "$I386_USERLAND/ready" ] && return 0
  echo "i386 userland: fetching ${I386_USERLAND_PACKAGES[*]} and what they need (i386, ~140 MB) into $I386_USERLAND"
  rm -rf "$root" "$I386_USERLAND/qemu" "$I386_USERLAND/lib"
  i386_apt "$I386_USERLAND" -q update
  i386_apt "$I386_USERLAND" -q -y --download-only --no-install-recommends install "${I386_USERLAND_PACKAGES[@]}"
  unpack_i386_packages "$I386_USERLAND" "$root"
  # The host has merged /usr: /lib, /bin and /sbin are links into it.
  for dir in lib bin sbin; do
    if [ -d "$root/$dir" ] && [ ! -L "$root/$dir" ]; then
      cp -a "$root/$dir/." "$root/usr/$dir/"
      rm -rf "${root:?}/$dir"
    fi
  done
  (cd "$I386_USERLAND/apt" && i386_apt "$I386_USERLAND" -q download qemu-user-static:amd64)
  mkdir -p "$I386_USERLAND/qemu"
  dpkg-deb -x "$I386_USERLAND"/apt/qemu-user-static_*.deb "$I386_USERLAND/qemu/unpacked"
  mv "$I386_USERLAND/qemu/unpacked/usr/bin/qemu-i386-static" "$I386_USERLAND/qemu/"
  rm -rf "$I386_USERLAND/qemu/unpacked"
  build_map_rule_library "$I386_USERLAND"
  printf '%s\n' /usr/local/lib /usr/lib/x86_64-linux-gnu /usr/lib/i386-linux-gnu >"$I386_USERLAND/ld.so.conf"
  touch "$I386_USERLAND/ready"
}

# build_map_rule_library DIR: the mapping rule's library, for i386 and, so that the 64-bit
# programs the 32-bit ones start find one under the same name, for x86-64, in DIR/$LIB.
build_map_rule_library() {
  local source=$BREVARK_SOURCE_ROOT/tests/i686/map_fixed_noreplace.c
  mkdir -p "$1/lib/i386-linux-gnu" "$1/lib/x86_64-linux-gnu"
  gcc -m32 -O2 -Wall -Werror -shared -fPIC -o "$1/lib/i386-linux-gnu/libmap_fixed_noreplace.so" "$source" -ldl
  gcc -O2 -Wall -Werror -shared -fPIC -o "$1/lib/x86_64-linux-gnu/libmap_fixed_noreplace.so" "$source" -ldl
}

# in_i386_userland COMMAND...: runs it in the namespace, i386 programs through qemu.
in_i386_userland() {
  BREVARK_WINE_SETTLE_SECONDS=${BREVARK_WINE_SETTLE_SECONDS:-120} \
    LD_PRELOAD="$I386_USERLAND/\$LIB/libmap_fixed_noreplace.so" \
    unshare --user --map-root-user --mount --propagation private \
    bash -c '. "$1"; shift; _enter_i386_namespace "$@"' _ "${BASH_SOURCE[0]}" "$@"
}

# Inside the new namespace: the binfmt_misc instance, the overlay, a loader cache that
# holds both sides' libraries (the host's names only its lib32 copy of the i386 C library).
_enter_i386_namespace() {
  local magic mask
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  # An i386 ELF executable or shared object, as binfmt-support registers it.
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  # Flag F: the interpreter is opened now, so any mount view finds it.
  printf '%s' ":i386:M::$magic:$mask:$I386_USERLAND/qemu/qemu-i386-static:F" >/proc/sys/fs/binfmt_misc/register
  mount -t overlay overlay -o "lowerdir=$I386_USERLAND/root/usr:/usr" /usr
  ldconfig -C "$I386_USERLAND/ld.so.cache" -f "$I386_USERLAND/ld.so.conf"
  mount --bind "$I386_USERLAND/ld.so.cache" /etc/ld.so.cache
  exec "$@"
}
