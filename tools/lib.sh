# shellcheck shell=sh
# What the scripts in tools/ share, so that each says a thing once: sourced by install-deps,
# readme-commands, build-page, build-windows, upstream-tarball, fresh-check, debian-check,
# deep-check, cross-check, windows-check and release, in sh or bash alike (hence plain sh). Sets
# $repo, the checkout's root; defines die and logged, the version, the documents' commands, the Debian
# archive this machine installs from, work folders that hold whole systems, and the checks of a
# package that cpack made.
# shellcheck disable=SC3043  # local: dash and bash both have it

repo=$(cd "$(dirname "$0")/.." && pwd)

die() {
  echo "${0##*/}: $*" >&2
  exit 1
}

# Runs a long command with its output in a log, shown in part only when it fails.
logged() {  # LOG COMMAND...
  local log="$1"
  shift
  "$@" > "$log" 2>&1 || { tail -n 60 "$log" >&2; die "failed: $* (log: $log)"; }
}

# The version, from its one place: project() in CMakeLists.txt, of the working tree or, given REV,
# as committed there.
project_version() {  # [REV]
  if [ -n "${1:-}" ]; then git -C "$repo" show "$1:CMakeLists.txt"; else cat "$repo/CMakeLists.txt"; fi |
    sed -n 's/^project(habakazu VERSION \([0-9.]*\).*/\1/p'
}

# ---- The commands README and doc/ show: scripts run what they say rather than a copy of it ----

# The lines of the ```sh blocks in the section whose "## " heading starts with HEADING, block
# after block.
readme_commands() {  # HEADING [FILE]   (FILE: standard input by default)
  awk -v heading="## $1" '
    /^```/ { block = !fence && inside && $0 == "```sh"; fence = !fence; next }
    !fence && /^#+ / { inside = index($0, heading) == 1; next }
    block { print }
  ' "${2:--}"
}

without_comments() { sed 's/[[:space:]]*#.*$//'; }

# The commands under HEADING in FILE (README.md or a file in doc/) as committed at REV (as a clone
# of it has them), once sure that those under ENGLISH, the English section, are the same but for
# comments.
committed_readme_commands() {  # REV FILE HEADING ENGLISH
  local japanese english
  japanese=$(git -C "$repo" show "$1:$2" | readme_commands "$3")
  english=$(git -C "$repo" show "$1:$2" | readme_commands "$4")
  [ -n "$japanese" ] || die "$2 has no commands under $3"
  [ "$(printf '%s\n' "$japanese" | without_comments)" = \
    "$(printf '%s\n' "$english" | without_comments)" ] ||
    die "$2's commands under $3 and under $4 differ"
  printf '%s\n' "$japanese"
}

# ---- The Debian archive this machine installs from ----

# The first enabled source of Debian's binary packages that is not the security archive: deb822
# .sources files first (a stanza with "Enabled: no" is off), then one-line .list files. Prints
# nothing when there is none. APT_DIR is for trying it on other sources.
debian_mirror() {  # [APT_DIR]   (default: /etc/apt)
  local dir="${1:-/etc/apt}" file
  set --
  for file in "$dir"/sources.list.d/*.sources "$dir/sources.list" "$dir"/sources.list.d/*.list; do
    [ ! -f "$file" ] || set -- "$@" "$file"
  done
  [ $# -gt 0 ] || return 0
  awk '
    function archive(uri, suites) {
      return uri ~ /debian/ && uri !~ /security/ && suites !~ /-security/
    }
    function found(uri) { print uri; done = 1; exit }
    function end_stanza() {
      if (!off && types ~ /(^|[ \t])deb([ \t]|$)/ && archive(uri, suites)) found(uri)
      types = uri = suites = ""
      off = 0
    }
    FNR == 1 { end_stanza() }
    FILENAME ~ /\.sources$/ {
      if ($0 ~ /^[ \t]*$/) { end_stanza(); next }
      if ($0 ~ /^[ \t]*#/) next
      field = tolower($0)
      sub(/:.*/, "", field)
      value = $0
      sub(/^[^:]*:[ \t]*/, "", value)
      if (field == "types") types = value
      if (field == "uris") { split(value, word, /[ \t]+/); uri = word[1] }
      if (field == "suites") suites = value
      if (field == "enabled" && tolower(value) ~ /^(no|false)/) off = 1
      next
    }
    $1 == "deb" { sub(/\[[^]]*\]/, ""); if (archive($2, $3)) found($2) }
    END { if (!done) end_stanza() }
  ' "$@"
}

# ---- Work folders that hold whole systems ----
# Each is removed on exit, whatever happens, but never while something is still mounted inside:
# rm would go on into the mount.

work_dirs=""
child=""

# Sets $work to a new folder, made from mktemp's TEMPLATE and removed on exit.
new_work_dir() {  # TEMPLATE
  if [ -z "$work_dirs" ]; then
    # The script's own status stands, whatever cleaning up returns.
    trap 'status=$?; remove_work_dirs; exit "$status"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
  fi
  work=$(mktemp -d "$1")
  work_dirs="$work_dirs $work"
}

# Runs a command in the background and waits for it, so that an interrupt is handled at once
# instead of after the command; remove_work_dirs ends it if it is still running.
run_child() {
  local status=0
  "$@" &
  child=$!
  wait "$child" || status=$?
  child=""
  return "$status"
}

mounts_under() {  # DIR: what is mounted at or under it, deepest first
  awk -v dir="$1" '$2 == dir || index($2, dir "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

# Ends what still runs with its root inside (only a process that a check started has one there),
# unmounts what is mounted inside, then removes DIR if nothing is left mounted.
remove_tree() {  # DIR
  local proc target
  for proc in /proc/[0-9]*; do
    case $(readlink "$proc/root" 2> /dev/null) in
      "$1" | "$1"/*) kill -KILL "${proc#/proc/}" 2> /dev/null || true ;;
    esac
  done
  for target in $(mounts_under "$1"); do
    umount "$target" || umount --lazy "$target" || true
  done
  if [ -n "$(mounts_under "$1")" ]; then
    echo "${0##*/}: $1 still has something mounted inside; left in place:" >&2
    mounts_under "$1" >&2
    return 1
  fi
  rm -rf --one-file-system "$1"
}

remove_work_dirs() {
  local dir
  [ -z "$child" ] || kill -TERM "$child" 2> /dev/null || true
  for dir in $work_dirs; do
    if [ -d "$dir" ]; then remove_tree "$dir" || true; fi
  done
}

# A pristine system from a base system's TARBALL in ROOT, which must not exist yet, with this
# machine's name servers and /proc mounted inside.
# (set -e does not act inside a function called in an || list, hence the returns.)
unpack_system() {  # TARBALL ROOT
  mkdir "$2" && tar -C "$2" -xf "$1" || return 1
  rm -f "$2/etc/resolv.conf" && cat /etc/resolv.conf > "$2/etc/resolv.conf" || return 1
  mount -t proc proc "$2/proc"
}

# A pristine copy of tools/fresh-check's minimal system of RELEASE in ROOT, /proc mounted inside.
pristine_system() {  # RELEASE ROOT
  local base
  base=$("$repo/tools/fresh-check" --bases "$1" | tail -n 1) || return 1
  unpack_system "$base" "$2" || return 1
  # A system thrown away afterwards need not wait for each file to reach the disk.
  echo force-unsafe-io > "$2/etc/dpkg/dpkg.cfg.d/unsafe-io"
}

# ---- A package that cpack made, as a user gets it ----

# Makes the package of the build in BUILD and checks it: made for ARCH; no lintian error or
# warning (nothing is overridden); every dependency with the lowest version that the program
# needs; the packaged program, run on the sample (under EMULATOR if given), reports it. Sets $deb,
# and $unpacked to the package's files, for the caller's own checks.
check_package() {  # BUILD ARCH [EMULATOR]
  local depends
  rm -f "$1"/habakazu_*_*.deb
  (cd "$1" && cpack) || die "cpack failed in $1"
  deb=$(ls "$1"/habakazu_*_*.deb)
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$2" ] ||
    die "$deb is for $(dpkg-deb -f "$deb" Architecture), not $2"
  lintian --fail-on error,warning --display-info "$deb"
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  case $depends in
    *"libuchardet0 (>= "*) ;;
    *) die "no versioned dependency on libuchardet0" ;;
  esac
  if printf '%s\n' "$depends" | tr ',' '\n' | grep -v "(>= "; then
    die "an unversioned dependency"
  fi
  new_work_dir "${TMPDIR:-/tmp}/habakazu-package.XXXXXX"
  unpacked=$work
  dpkg-deb -x "$deb" "$unpacked"
  LC_ALL=C.UTF-8 ${3:+"$3"} "$unpacked/usr/bin/habakazu" "$repo/examples/sample.txt" |
    grep "文字コード =  utf-8"
}
