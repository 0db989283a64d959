# What the network tests read off a screen. Sourced after lib.bash.
#
#   region_share FILE WxH+X+Y EXPRESSION
#                           the mean of the picture's pixels where the
#                           expression holds, in a region
#   waiting_screen          true while the screen shows the network game's
#                           waiting screen: black above lines of text

region_share() {
  convert "$1" -crop "$2" +repage -fx "$3" -format "%[fx:mean]" info:
}
waiting_screen() {
  xwd -root -silent | convert xwd:- "$SCRATCH/wait.png" &&
    [ "$(region_share "$SCRATCH/wait.png" 640x150+0+0 "r+g+b>0.05")" = 0 ] &&
    below 0 "$(region_share "$SCRATCH/wait.png" 640x80+0+200 "r+g+b>1.5")"
}
