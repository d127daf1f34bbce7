#!/usr/bin/env bash
# The checks that keep the code clean: every C++ file as .clang-format lays it out, and every
# shell script through shellcheck. Prints what fails and exits 1; changes nothing.
#   scripts/lint.sh          check
#   scripts/lint.sh --fix    format the C++ files in place (shellcheck findings stay to be mended)
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "lint.sh: unknown option $1" >&2; exit 2 ;;
esac
status=0

mapfile -t cxx < <(git ls-files '*.cpp' '*.h' '*.cc' '*.hpp')
if [ $fix -eq 1 ]; then
  clang-format -i "${cxx[@]}"
else
  bad=()
  for f in "${cxx[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    echo "clang-format: ${#bad[@]} file(s) differ from .clang-format (scripts/lint.sh --fix):"
    printf '  %s\n' "${bad[@]}"
    status=1
  fi
fi
echo "clang-format: ${#cxx[@]} C++ files checked"

# Shell scripts are the tracked files whose first line runs sh or bash.
sh=()
while IFS= read -r f; do
  head -c 64 "$f" 2>/dev/null | head -n 1 | grep -qE '^#!.*\b(ba)?sh\b' && sh+=("$f")
done < <(git ls-files)
shellcheck -x "${sh[@]}" || status=1
echo "shellcheck: ${#sh[@]} scripts checked"
exit $status
