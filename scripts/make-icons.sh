#!/usr/bin/env bash
# Makes the desktop icons of every installed size from the drawn 64 x 64 icon
# (resources/x07.png): whole multiples by repeating dots, smaller sizes by averaging.
# Run it after changing resources/x07.png; its results are committed in resources/icons/.
set -eu
cd "$(dirname "$0")/.."
source=resources/x07.png
for size in 16 24 32 48 128 192 256 512; do
    if [ $((size % 64)) -eq 0 ]; then flags=neighbor; else flags=area; fi
    ffmpeg -loglevel error -y -i "$source" -vf "scale=$size:$size:flags=$flags" \
           -pix_fmt rgba "resources/icons/x07-$size.png"
done
echo "made resources/icons/x07-{16,24,32,48,128,192,256,512}.png from $source"
