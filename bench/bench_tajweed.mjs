// Times the reference tajweed colouring (node's RegExp) over a whole text asset, the way
// bench_tajweed times the C++ parser: warm-up, then the median of REPS passes over every ayah.
//   node bench_tajweed.mjs FILE.json REPS   ->   "node_parse_ms MEDIAN MIN RUNS"
import { loadAyahs, parse } from '../tests/tajweed_reference.mjs';

const [file, repsArg] = process.argv.slice(2);
const reps = Number(repsArg ?? 15);
const texts = loadAyahs(file).map((a) => a.text);
const base = { color: 0xFFFFFFFF, fontSize: 33, height: 1.8, fontFamily: 'Hafs' };

let runs = 0;
const pass = () => {
  let count = 0;
  for (const t of texts) count += parse(t, base, true).length;
  return count;
};
for (let i = 0; i < 5; i++) runs = pass();
const times = [];
for (let i = 0; i < reps; i++) {
  const t0 = process.hrtime.bigint();
  runs = pass();
  times.push(Number(process.hrtime.bigint() - t0) / 1e6);
}
times.sort((a, b) => a - b);
console.log(`node_parse_ms ${times[Math.floor(times.length / 2)].toFixed(3)} ${times[0].toFixed(3)} ${runs}`);
