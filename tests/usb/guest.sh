#!/bin/bash
# The rig's guest, as its first process on the host's tree: the gadget's and the USB MIDI driver's
# modules, then the cases (cases.py), then power off. The results go to /omro-results (the host's
# build-usb/results).
ROOT="$1"
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
RESULTS=/omro-results

# /tmp stays the overlay's (writes land on its tmpfs): the tree under test may live there on the host.
mount -t tmpfs tmpfs /run
mkdir -p /run/omro-rig/tmp
export TMPDIR=/run/omro-rig/tmp
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
hostname omro-usb-rig

power_off() {
    sync
    umount "$RESULTS" 2>/dev/null
    echo o > /proc/sysrq-trigger
    sleep 30
}

# Nothing may keep the guest up past its time, whatever hangs.
limit=$(tr ' ' '\n' < /proc/cmdline | sed -n 's/^omro.limit=//p')
( sleep $(( ${limit:-900} - 20 )); echo "omro rig: the guest's time is up" > /dev/console; power_off ) &

# Two UDCs: two surfaces can be plugged in at once.
modprobe dummy_hcd num=2 && modprobe -a libcomposite usb_f_midi snd-usb-audio snd-seq snd-seq-midi \
    || echo "guest: modules failed to load" >> "$RESULTS/guest.log"
mount -t configfs configfs /sys/kernel/config

python3 "$ROOT/tests/usb/cases.py" --root "$ROOT" --results "$RESULTS" > "$RESULTS/cases.log" 2>&1
echo "cases.py ended with status $?" >> "$RESULTS/guest.log"
dmesg > "$RESULTS/dmesg.log"
power_off
