# wait_port PORT: waits (up to 10 s) until something listens on 127.0.0.1:PORT. Sourced by the
# server benches.
wait_port() {
  for _ in $(seq 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  echo "nothing listens on 127.0.0.1:$1" >&2; return 1
}
