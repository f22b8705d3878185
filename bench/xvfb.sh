# Sourced by the start-up benchmarks: a temporary folder `work` and a private
# Xvfb display `display` (no window manager), both gone when the script ends;
# `$work/runtime` serves as XDG_RUNTIME_DIR.
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it out once it listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; ++i)); do
  if [ -s "$work/display" ]; then break; fi
  sleep 0.1
done
display=":$(head -n1 "$work/display")"
mkdir -m 700 "$work/runtime"
