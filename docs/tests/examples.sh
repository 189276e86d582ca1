#!/bin/sh
# examples.sh [--refresh] PROGRAM ROOT DOCUMENT...
#
# Every example a document shows is what its command prints, run on the example files:
# so that no document shows an output the program no longer gives. An example is a block
# between two comment lines, each alone on its line:
#
#   <!-- example: vestrel-card card/examples/card.csv -->
#   ...what the command prints, made by this script...
#   <!-- end -->
#
# or, to run the command in a folder of the project, "<!-- example in card/examples:
# vestrel-card card.csv -->". The command is a line of shell words; its first word is
# vestrel-card (or a path to it), which runs PROGRAM, or cat or head, to show a file. It
# runs from the project's root (ROOT), or the folder named, in a scratch copy of the
# example files, so that the files it writes go nowhere; the commands of one document run
# in order in one copy, so that one may show what an earlier one wrote. The block is the
# command after "$ " and then its standard output and standard error, in a fenced code
# block in Markdown (.md) and a <pre class="example"> element in HTML, its text escaped.
#
# Without --refresh, a document whose blocks differ from what their commands print fails,
# with the difference; with it, the blocks are written anew (the document replaced whole,
# never half-written).
set -eu

refresh=no
if [ "${1:-}" = "--refresh" ]; then
  refresh=yes
  shift
fi
if [ $# -lt 3 ]; then
  echo "usage: examples.sh [--refresh] PROGRAM ROOT DOCUMENT..." >&2
  exit 2
fi
program=$1
root=$2
shift 2
case $program in
  /*) ;;
  *) program=$(pwd)/$program ;;
esac
[ -x "$program" ] || {
  echo "examples.sh: $program is not a program" >&2
  exit 2
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
LC_ALL=C.UTF-8
TZ=UTC
QT_QPA_PLATFORM=offscreen
export LC_ALL TZ QT_QPA_PLATFORM

# The examples of a document, one a line: the line of its opening comment, the folder it
# runs in ("." for the root) and its command. Fails on a block not closed, or one in another.
blocks() {
  awk -v name="$1" '
    /^<!-- end -->$/ {
      if (!open) { print name ":" NR ": an end without an example" > "/dev/stderr"; exit 1 }
      open = 0; next
    }
    /^<!-- example( in [^:]+)?: .* -->$/ {
      if (open) { print name ":" NR ": an example inside another" > "/dev/stderr"; exit 1 }
      open = NR
      line = $0
      sub(/^<!-- example/, "", line); sub(/ -->$/, "", line)
      folder = "."
      if (line ~ /^ in /) {
        folder = line; sub(/^ in /, "", folder); sub(/:.*$/, "", folder)
        sub(/^ in [^:]+/, "", line)
      }
      sub(/^: /, "", line)
      printf "%d\t%s\t%s\n", NR, folder, line
    }
    END { if (open) { print name ":" open ": an example without its end" > "/dev/stderr"; exit 1 } }
  ' "$root/$1"
}

# Runs one example's command in folder; its block to standard output.
example() {
  document=$1 folder=$2 command=$3
  case $command in
    *[\$\`\;\|\&\<\>\(\)]*)
      echo "$document: an example is one command, without \$, \`, ;, |, &, <, > or brackets: $command" >&2
      return 1
      ;;
  esac
  # The command's words as the shell reads them, quotes and all.
  eval "set -- $command"
  shown=$command
  case $1 in
    vestrel-card | */vestrel-card) tool=$program ;;
    cat | head) tool=$1 ;;
    *)
      echo "$document: an example runs vestrel-card, cat or head, not $1" >&2
      return 1
      ;;
  esac
  status=0
  # Read again in its folder, so that a pattern (fleet/*.csv) names the files there.
  (cd "$scratch/run/$folder" && eval "set -- $command" && shift && "$tool" "$@") </dev/null \
    >"$scratch/out" 2>"$scratch/err" || status=$?
  if [ "$status" -gt 2 ]; then
    echo "$document: '$command' ended with status $status:" >&2
    cat "$scratch/err" >&2
    return 1
  fi
  case $document in
    *.md)
      echo '```'
      printf '$ %s\n' "$shown"
      cat "$scratch/out" "$scratch/err"
      echo '```'
      ;;
    *)
      { printf '$ %s\n' "$shown"; cat "$scratch/out" "$scratch/err"; } |
        sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e '1s/^/<pre class="example">/' -e '$s/$/<\/pre>/'
      ;;
  esac
}

failed=0
for document in "$@"; do
  [ -f "$root/$document" ] || {
    echo "$document: no such document" >&2
    exit 2
  }
  rm -rf "$scratch/run"
  mkdir -p "$scratch/run/card"
  cp -RL "$root/card/examples" "$scratch/run/card/examples"
  blocks "$document" >"$scratch/blocks"
  [ -s "$scratch/blocks" ] || {
    echo "$document: no example" >&2
    exit 1
  }
  : >"$scratch/made"
  count=0
  tab=$(printf '\t')
  while IFS=$tab read -r line folder command; do
    count=$((count + 1))
    example "$document" "$folder" "$command" >"$scratch/block.$count"
    printf '%s\t%s\n' "$line" "$scratch/block.$count" >>"$scratch/made"
  done <"$scratch/blocks"
  # The document with each block replaced by the one its command made.
  awk -v made="$scratch/made" '
    BEGIN { while ((getline entry < made) > 0) { split(entry, f, "\t"); block[f[1]] = f[2] } }
    skipping && /^<!-- end -->$/ { skipping = 0 }
    skipping { next }
    { print }
    NR in block {
      while ((getline text < block[NR]) > 0) print text
      close(block[NR])
      skipping = 1
    }
  ' "$root/$document" >"$scratch/document"
  if ! cmp -s "$root/$document" "$scratch/document"; then
    if [ "$refresh" = yes ]; then
      cp "$scratch/document" "$root/$document.new"
      mv "$root/$document.new" "$root/$document"
      echo "$document: examples refreshed"
    else
      echo "$document: an example is not what its command prints (- the document, + the program):"
      diff -u "$root/$document" "$scratch/document" | tail -n +3 || true
      echo "$document: if the program's output is right, refresh the examples with"
      echo "  scripts/refresh-examples.sh   (or: cmake --build build --target refresh-examples)"
      failed=1
    fi
  fi
done
exit $failed
