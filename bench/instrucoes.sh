#!/bin/sh
# Instructions per step of a sale benchmark run under callgrind: the steps the benchmark names
# (contaInstrucoes/fimInstrucoes), each dump one run of a step; prints per step how many runs,
# and the fewest, median and most instructions.
#   valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=/tmp/cg/out bench/bench_movvenda_item 30 1000 6
#   bench/instrucoes.sh /tmp/cg/out
prefixo=${1:?usage: instrucoes.sh callgrind-out-file}
for f in "$prefixo".*; do
    [ -f "$f" ] || continue
    passo=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f" | head -n 1)
    total=$(sed -n 's/^summary: //p' "$f" | head -n 1)
    [ -n "$passo" ] && [ -n "$total" ] && printf '%s\t%s\n' "$passo" "$total"
done | sort -t "$(printf '\t')" -k1,1 -k2,2n | awk -F '\t' '
    function linha() { if (n) printf "%-32s %4d runs  min %12d  median %12d  max %12d\n", passo, n, v[1], v[int((n + 1) / 2)], v[n] }
    $1 != passo { linha(); passo = $1; n = 0 }
    { v[++n] = $2 }
    END { linha() }'
