#!/bin/sh
# Renders a few of ffmpeg's test sources as raw YUY2 into DIR, one file per
# source, named NAME_WxH.yuy2.
set -eu
dir=$1
mkdir -p "$dir"
make() {
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "$1=size=$2:rate=25" -frames:v "$3" \
        -pix_fmt yuyv422 -f rawvideo "$dir/$4_$2.yuy2"
}
make testsrc2 320x240 5 testsrc2
make smptehdbars 1280x720 2 smptehdbars
make mandelbrot 176x144 3 mandelbrot
