# shellcheck shell=sh
# What the scripts in tools/ share, so that each says a thing once: sourced by every script in
# tools/, in sh or bash alike (hence plain sh); it runs none of them. Sets $repo, the checkout's
# root; defines die, logged and step, the version, a clone of a commit, the commands README and
# doc/ show, the Debian archive this machine installs from, uchardet built from its source
# package, work folders that hold whole systems, the minimal systems and running in them, the
# sample's report and the checks of a Debian package.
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

# Names a step of a long script, with the seconds since its first step.
step() {  # WORDS...
  : "${steps_started:=$(date +%s)}"
  echo "== $* ($(( $(date +%s) - steps_started )) s)"
}

# A clone of this checkout in DIR, at commit REV: what is committed there, not the working tree,
# and no hard links into this checkout's objects.
clone_commit() {  # REV DIR
  git clone --quiet --no-hardlinks "$repo" "$2" && git -C "$2" checkout --quiet --detach "$1"
}

# The Debian architectures habakazu is cross-built for, each a preset of CMakePresets.json.
cross_architecture() {  # ARCH: whether it is one
  case $1 in arm64 | armhf | i386) return 0 ;; *) return 1 ;; esac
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

# ---- uchardet from Debian's source package, for the page and for Windows ----

# The .dsc of a source package that `tools/install-deps` fetched for BUILD (build-page or
# build-windows) into BUILD/PACKAGE-source; nothing when there is none.
source_dsc() {  # PACKAGE BUILD
  set -- "$repo/$2/$1-source/$1"_*.dsc
  if [ -f "$1" ]; then echo "$1"; fi
}

# uchardet's, for the page, Windows and the licences they carry.
uchardet_dsc() {  # BUILD
  source_dsc uchardet "$1"
}

# uchardet as a static library in OUT/uchardet, built once from DSC with CMAKE (the cmake command
# and the target's own options), each step logged in OUT. The unpacked source stays in
# OUT/uchardet-unpacked: the page and the zip carry its licence file.
build_uchardet() {  # OUT DSC CMAKE...
  local out="$1" dsc="$2"
  shift 2
  if [ -f "$out/uchardet/lib/libuchardet.a" ] && [ -f "$out/uchardet-unpacked/COPYING" ]; then
    return 0
  fi
  rm -rf "$out/uchardet-unpacked" "$out/uchardet-build"
  mkdir -p "$out"
  # apt checked the files against the archive's signed index when it fetched them; dpkg-source's
  # own check would need the keys of every Debian developer.
  logged "$out/uchardet-unpack.log" dpkg-source --no-check -x "$dsc" "$out/uchardet-unpacked"
  logged "$out/uchardet-configure.log" "$@" -S "$out/uchardet-unpacked" -B "$out/uchardet-build" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_BINARY=OFF -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC=OFF \
    -DCMAKE_INSTALL_PREFIX="$out/uchardet"
  logged "$out/uchardet-build.log" \
    cmake --build "$out/uchardet-build" --parallel 2 --target libuchardet
  logged "$out/uchardet-install.log" cmake --install "$out/uchardet-build"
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

# ---- Minimal systems ----
# Each release's minimal Debian, made by `debootstrap --variant=minbase` from this machine's apt
# source (or with sudo added) and kept as a tarball under $bases for two weeks; every run unpacks a
# pristine copy of it.

bases=/var/tmp/habakazu-fresh-check

# Sets $base to the tarball of RELEASE's minimal system, made first when there is none or it is
# two weeks old.
base_system() {  # RELEASE VARIANT (minbase | sudo)
  # (work: its own, the caller's $work stays.)
  local include="" log mirror started work
  base=$bases/$1-$2.tar
  if [ -f "$base" ] && [ -z "$(find "$base" -mtime +13)" ]; then return 0; fi
  command -v debootstrap > /dev/null ||
    die "debootstrap is missing: tools/install-deps --check installs it"
  mirror=$(debian_mirror)
  [ -n "$mirror" ] || die "found no Debian archive among this machine's apt sources"
  if [ "$2" = sudo ]; then include=--include=sudo; fi
  log=$bases/logs/debootstrap-$1-$2.log
  mkdir -p "$bases/logs"
  echo "-- bootstrapping a minimal $1${include:+ with sudo} from $mirror"
  new_work_dir "$bases/work.XXXXXX"
  started=$(date +%s)
  run_child debootstrap --variant=minbase ${include:+"$include"} "$1" "$work/root" "$mirror" \
    > "$log" 2>&1 || { tail -n 30 "$log" >&2; die "debootstrap $1 failed (log: $log)"; }
  # debootstrap unmounts what it mounted; this makes sure before packing.
  [ -z "$(mounts_under "$work")" ] || die "something is still mounted under $work"
  # Packed beside it and renamed: a check that starts meanwhile unpacks a whole one.
  tar -C "$work/root" -cf "$work/base.tar" . || die "cannot pack $work/root"
  mv "$work/base.tar" "$base"
  remove_tree "$work"
  echo "   $(( $(date +%s) - started )) s"
}

# A pristine system from a base system's TARBALL in ROOT, which must not exist yet, with this
# machine's name servers and /proc mounted inside.
# (set -e does not act inside a function called in an || list, hence the returns.)
unpack_system() {  # TARBALL ROOT
  mkdir "$2" && tar -C "$2" -xf "$1" || return 1
  rm -f "$2/etc/resolv.conf" && cat /etc/resolv.conf > "$2/etc/resolv.conf" || return 1
  mount -t proc proc "$2/proc"
}

# A pristine copy of RELEASE's minimal system in ROOT, /proc mounted inside, for a build or a test
# that the copy is thrown away after.
pristine_system() {  # RELEASE ROOT
  base_system "$1" minbase
  unpack_system "$base" "$2" || return 1
  # A system thrown away afterwards need not wait for each file to reach the disk.
  echo force-unsafe-io > "$2/etc/dpkg/dpkg.cfg.d/unsafe-io"
}

# Runs SCRIPT in bash as USER's login in the system in ROOT: nothing of this shell's environment
# but TERM=dumb, no input, 40 minutes at most.
run_in_system() {  # ROOT USER SCRIPT
  # chroot by its path: env -i leaves no PATH to find it by.
  run_child timeout --kill-after=30 2400 env -i TERM=dumb "$(command -v chroot)" "$1" \
    /usr/sbin/runuser -l "$2" -c "$3" < /dev/null
}

# ---- What a run shows ----

# What habakazu reports on examples/sample.txt.
sample_report() {
  printf '%s\n' "文字コード =  utf-8" "全角文字数: 127" "半角バイト数: 253" "ファイルサイズ: 374"
}

# Whether the text on standard input holds the sample's report; if so, prints it.
holds_sample_report() {
  local text report
  text=$(cat)
  report=$(sample_report)
  case $text in
    *"$report"*) printf '%s\n' "$report" ;;
    *) return 1 ;;
  esac
}

# Whether the LOG of a build shows ctest's summary of every test passed, and at least one test.
tests_passed() {  # LOG
  grep -E "^100% tests passed, 0 tests failed out of [1-9]" "$1"
}

# ---- Debian packages ----

check_architecture() {  # DEB ARCH: dies unless DEB is for ARCH
  local arch
  arch=$(dpkg-deb -f "$1" Architecture)
  [ "$arch" = "$2" ] || die "${1##*/} is for $arch, not $2"
}

# Dies unless every dependency of DEB names the lowest version that the program needs, its
# dependency on uchardet's library included.
check_depends() {  # DEB
  local depends
  depends=$(dpkg-deb -f "$1" Depends)
  echo "Depends of ${1##*/}: $depends"
  case $depends in
    *"libuchardet0 (>= "*) ;;
    *) die "${1##*/}: no versioned dependency on libuchardet0" ;;
  esac
  if printf '%s\n' "$depends" | tr ',' '\n' | grep -v "(>= "; then
    die "${1##*/}: an unversioned dependency"
  fi
}

# Makes the package of the build in BUILD and checks it: made for ARCH; no lintian error or
# warning (nothing is overridden); versioned dependencies; the packaged program, run on the sample
# (under EMULATOR if given), reports it. Sets $deb, and $unpacked to the package's files, for the
# caller's own checks.
check_package() {  # BUILD ARCH [EMULATOR]
  rm -f "$1"/habakazu_*_*.deb
  (cd "$1" && cpack) || die "cpack failed in $1"
  deb=$(ls "$1"/habakazu_*_*.deb)
  check_architecture "$deb" "$2"
  lintian --fail-on error,warning --display-info "$deb"
  check_depends "$deb"
  new_work_dir "${TMPDIR:-/tmp}/habakazu-package.XXXXXX"
  unpacked=$work
  dpkg-deb -x "$deb" "$unpacked"
  LC_ALL=C.UTF-8 ${3:+"$3"} "$unpacked/usr/bin/habakazu" "$repo/examples/sample.txt" |
    holds_sample_report || die "the packaged program does not report the sample"
}
