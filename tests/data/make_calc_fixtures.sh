#!/usr/bin/env bash
# Makes the committed .xls, .xlsx and .ods of each sheet below from its
# flat .fods with LibreOffice, so that the reader is tested on files a real
# spreadsheet program wrote:
#   shown_members  formulas with their stored results, codes whose number
#                  format pads them with zeros, a missing code mid-sheet
#   formula_names  a name and a sex given by formulas that give text; its
#                  .xls has 0 for them, as LibreOffice stores such results,
#                  and formula_names_excel.xls the texts, as Excel stores them
#                  (excel_style_xls.py)
# Not part of the build: run it by hand after changing a .fods, and commit
# what it writes. Needs LibreOffice (libreoffice-calc-nogui).
set -euo pipefail
cd "$(dirname "$0")"
bash ../../scripts/install-deps.sh libreoffice-calc-nogui
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for sheet in shown_members formula_names; do
  for kind in xls xlsx ods; do
    soffice -env:UserInstallation=file://"$profile" --headless --convert-to "$kind" "$sheet.fods" >/dev/null 2>&1
    test -s "$sheet.$kind"
  done
done
python3 excel_style_xls.py formula_names.xls formula_names_excel.xls '1,1=李四' '1,2=女'
ls -l shown_members.* formula_names.* formula_names_excel.xls
