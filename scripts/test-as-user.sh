#!/usr/bin/env bash
# Runs test programs as a user other than root, for a run as root: root
# passes every permission check, so what a file's owner may do is seen only
# this way. Each program runs from a scratch folder as the account nobody,
# with the sample device beside it; the scratch folder goes afterwards.
# Usage: scripts/test-as-user.sh PROGRAM...
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "test-as-user.sh: only for a run as root" >&2; exit 2; }
user=nobody
group=$(id -gn "$user")
scratch=$(mktemp -d /tmp/kv-user-tests.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src" "$scratch/home" "$scratch/tmp"
cp -r sample-device "$scratch/src/"
chmod 755 "$scratch"
chown -R "$user:$group" "$scratch/home" "$scratch/tmp"
status=0
for program in "$@"; do
  cp "$program" "$scratch/"
  name=$(basename "$program")
  echo "testing $name as $user" >&2
  (cd "$scratch/tmp" && setpriv --reuid="$user" --regid="$group" --clear-groups --inh-caps=-all \
    env -i PATH=/usr/bin:/bin HOME="$scratch/home" TMPDIR="$scratch/tmp" KV_SOURCE_DIR="$scratch/src" ${KV_INTEROP_DIR:+KV_INTEROP_DIR="$KV_INTEROP_DIR"} \
    "$scratch/$name" --gtest_brief=1) || status=1
done
exit "$status"
