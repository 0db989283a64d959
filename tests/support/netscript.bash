# What the network test scripts share: failing with the last lines of what
# their processes wrote into $WORK, and waiting for a condition to a deadline.

fail() {
  echo "FAILED: $*"
  local f
  for f in "$WORK"/*.out "$WORK"/*.err; do
    [ -e "$f" ] && { echo "--- $(basename "$f")"; tail -n 8 "$f"; }
  done
  exit 1
}

# Waits up to $1 seconds for the command that follows to succeed.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}
