# A whole i386 PC under software emulation, for the 32-bit Windows suite's tests that
# qemu-user cannot run (what starts threads: scripts/lib/i386_userland.sh). qemu-system-i386
# boots Debian's i386 kernel; its root is Debian's i386 packages unpacked (not installed)
# into build/i686-vm/root, and the source folder is shared at its own path, so the host's
# builds are the ones tested. No network: the PC runs its own PostgreSQL. Source it;
# prepare_i686_vm makes the PC once, run_in_i686_vm runs a script there.

. "$(dirname "${BASH_SOURCE[0]}")/i386_userland.sh"
I686_VM=$BREVARK_SOURCE_ROOT/build/i686-vm
I686_VM_PACKAGES=(
  bash coreutils util-linux mount procps findutils grep sed mawk diffutils libc-bin gzip tar
  base-passwd login file socat jq cmake postgresql-15 locales
  xvfb xauth x11-utils xdotool imagemagick fonts-ipafont-gothic
  wine32 libodbc2 odbc-postgresql odbcinst
  linux-image-686 busybox-static
)
# The kernel modules the PC needs to reach its shares, in the order they load.
I686_VM_MODULES=(virtio_ring virtio virtio_pci_legacy_dev virtio_pci_modern_dev virtio_pci netfs fscache
  9pnet 9pnet_virtio 9p)

prepare_i686_vm() {
  local root=$I686_VM/root kernel_version module kind
  [ -f "$I686_VM/ready" ] && return 0
  echo "i686 VM: fetching Debian's i386 packages for the PC (~300 MB) into $I686_VM"
  rm -rf "$root" "$I686_VM/initrd"
  i386_apt "$I686_VM" -q update
  i386_apt "$I686_VM" -q -y --download-only --no-install-recommends install "${I686_VM_PACKAGES[@]}"
  unpack_i386_packages "$I686_VM" "$root"
  # What the install scripts and a PC's set-up would have made: the accounts (PostgreSQL's
  # server runs as postgres), the PAM stacks runuser reads, /bin/sh and awk, and the name
  # localhost.
  cp "$root/usr/share/base-passwd/passwd.master" "$root/etc/passwd"
  cp "$root/usr/share/base-passwd/group.master" "$root/etc/group"
  echo 'postgres:x:100:102:PostgreSQL:/var/lib/postgresql:/bin/bash' >>"$root/etc/passwd"
  echo 'postgres:x:102:' >>"$root/etc/group"
  for kind in auth account session session-noninteractive password; do
    echo "${kind%%-*} required pam_permit.so" >"$root/etc/pam.d/common-$kind"
  done
  ln -sf bash "$root/bin/sh"
  ln -sf mawk "$root/usr/bin/awk"
  printf 'passwd: files\ngroup: files\nshadow: files\nhosts: files\n' >"$root/etc/nsswitch.conf"
  printf '127.0.0.1 localhost\n::1 localhost\n' >"$root/etc/hosts"
  # The first stage: busybox loads the modules and hands over to the shared root.
  kernel_version=$(ls "$root/lib/modules")
  mkdir -p "$I686_VM/initrd/bin" "$I686_VM/initrd/modules" "$I686_VM/initrd/proc" "$I686_VM/initrd/dev" \
    "$I686_VM/initrd/newroot"
  cp "$root/bin/busybox" "$I686_VM/initrd/bin/"
  for module in "${I686_VM_MODULES[@]}"; do
    cp "$(find "$root/lib/modules/$kernel_version" -name "$module.ko")" "$I686_VM/initrd/modules/"
  done
  {
    echo '#!/bin/busybox sh'
    echo '/bin/busybox --install -s /bin'
    echo 'mount -t proc proc /proc && mount -t devtmpfs dev /dev'
    echo "for module in ${I686_VM_MODULES[*]}; do insmod /modules/\$module.ko || echo \"vm: no \$module\"; done"
    echo 'mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=loose root /newroot || echo "vm: no root"'
    echo 'umount /dev /proc'
    echo 'exec switch_root /newroot /vm-run'
  } >"$I686_VM/initrd/init"
  chmod +x "$I686_VM/initrd/init"
  (cd "$I686_VM/initrd" && find . | cpio -o -H newc --quiet | gzip -1 >"$I686_VM/initrd.gz")
  cp "$root/boot/vmlinuz-$kernel_version" "$I686_VM/vmlinuz"
  touch "$I686_VM/ready"
}

# run_in_i686_vm SCRIPT: boots the PC, which runs SCRIPT (bash, from the source folder) and
# powers off; the PC's console is printed without the kernel's lines, and its exit status
# is SCRIPT's. The whole console, kernel's lines too, is kept in build/i686-vm/console.log.
# A PC that ends without a result (the emulated machine reset or the kernel stopped: no
# test's verdict) has its kernel's last lines shown and is booted once more.
# BREVARK_VM_HANG_SECONDS (4 hours) guards against a PC that never ends.
run_in_i686_vm() {
  local attempt
  cp "$1" "$I686_VM/command"
  # The init as this checkout has it, for the source folder where it is now.
  sed "s|@SOURCE@|$BREVARK_SOURCE_ROOT|g" "$BREVARK_SOURCE_ROOT/scripts/lib/i686-vm-init" >"$I686_VM/root/vm-run"
  chmod +x "$I686_VM/root/vm-run"
  for attempt in 1 2; do
    _boot_i686_vm || return 1
    [ -f "$I686_VM/exit" ] && return "$(cat "$I686_VM/exit")"
    echo "i686 VM: the PC ended without a result (qemu exit $(cat "$I686_VM/qemu-status" 2>/dev/null || echo 0)); the kernel's last lines:"
    grep -a -E '^\[ *[0-9]+\.[0-9]+\]' "$I686_VM/console.log" | tail -n 40
    [ "$attempt" -eq 2 ] || echo "i686 VM: booting the PC once more"
  done
  return 1
}

# _boot_i686_vm: one boot of the PC for build/i686-vm/command; fails only on a hang.
_boot_i686_vm() {
  local limit=${BREVARK_VM_HANG_SECONDS:-14400}
  rm -f "$I686_VM/exit" "$I686_VM/qemu-status"
  # qemu's status goes through a file: the pipe's own would be the last filter's.
  { timeout "$limit" qemu-system-i386 -m 3072 -smp 2 -accel tcg,thread=multi -nographic -no-reboot \
    -kernel "$I686_VM/vmlinuz" -initrd "$I686_VM/initrd.gz" -append "console=ttyS0 quiet panic=-1 rw" \
    -virtfs "local,path=$I686_VM/root,mount_tag=root,security_model=none,id=root" \
    -virtfs "local,path=$BREVARK_SOURCE_ROOT,mount_tag=work,security_model=none,id=work" \
    -nic none </dev/null || echo $? >"$I686_VM/qemu-status"; } |
    sed -u -e 's/\x1b\[[0-9;?]*[a-zA-Z]//g' -e 's/\x1bc//g' | tee "$I686_VM/console.log" |
    grep --line-buffered -a -v -E '^\[ *[0-9]+\.[0-9]+\]|SeaBIOS|Booting from' || true
  if [ "$(cat "$I686_VM/qemu-status" 2>/dev/null)" = 124 ]; then
    echo "i686 VM: hung: the PC had not ended after $limit s"
    return 1
  fi
}
