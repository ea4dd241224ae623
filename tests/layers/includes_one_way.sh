#!/usr/bin/env bash
# The layers' includes run one way: app/ -> passes/ -> engine/ -> surface/,
# and app/ -> print_server/ -> qt/ -> surface/. Each row names a folder and
# the project folders it must not include; the engine, the passes and the
# interfaces also use nothing of Qt Gui, Widgets or Print Support.
#   includes_one_way.sh REPO_ROOT
set -euo pipefail
root="$1"

# folder | project folders it must not include
rules='engine|passes qt print_server app
passes|qt print_server app
surface|engine passes qt print_server app
qt|engine passes print_server app
print_server|engine passes app'
qt_gui='#include <(QtGui|QtWidgets|QtPrintSupport|QPainter|QImage|QPixmap|QFont|QPrinter|QPdfWriter|QWidget|QGuiApplication|QApplication)'

failed=0
while IFS='|' read -r folder forbidden; do
  for other in $forbidden; do
    if hits=$(grep -rnE "#include \"$other/" "$root/$folder" --include='*.h' --include='*.cpp'); then
      echo "$folder/ includes $other/:"
      echo "$hits"
      failed=1
    fi
  done
done <<<"$rules"
for folder in engine passes surface; do
  if hits=$(grep -rnE "$qt_gui" "$root/$folder" --include='*.h' --include='*.cpp'); then
    echo "$folder/ uses Qt Gui, Widgets or Print Support:"
    echo "$hits"
    failed=1
  fi
done
# A check that finds nothing must be able to: the rows name real folders.
for folder in engine passes surface qt print_server app; do
  [ -n "$(ls "$root/$folder"/*.h 2>/dev/null)" ] || { echo "no sources in $folder/"; failed=1; }
done
[ "$failed" = 0 ] && echo "includes run one way"
exit "$failed"
