#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the tree is not formatted as .clang-format says.
# With --fix, formats them instead. Uses Debian 12's clang-format (14); other versions may differ.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every C++ source of the tree; the build directories sit beside these folders.
mapfile -t sources < <(find app settings ui platform res tools tests bench -name '*.cpp' -o -name '*.h' | sort)
case "${1:-}" in
    "") ;;
    --fix) exec clang-format -i --style=file "${sources[@]}" ;;
    *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

# Each misplaced token is reported as "file:line:column: error: code should be clang-formatted".
if report=$(clang-format --style=file --dry-run --Werror "${sources[@]}" 2>&1 >/dev/null); then
    exit 0
fi
unformatted=$(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [[ -z $unformatted ]]; then
    echo "$report" >&2  # clang-format itself failed
    exit 1
fi
sed 's/^/not formatted: /' <<<"$unformatted" >&2
echo "run scripts/check-format.sh --fix, then review and commit the change" >&2
exit 1
