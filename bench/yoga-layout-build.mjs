// The layout build of bench/LayoutBuildBench.cpp made with Yoga (npm's yoga-layout): the same
// generated tree of a vertical root holding rows of 20 leaves (fixed-size quads, 32 x 32
// textured sprites, some of a quarter of the row's width and some aligned to its end), built
// as Yoga nodes and laid out, in microseconds per item (wall and processor time); freeing the
// tree is not timed. Run by
// bench/compare-layout.sh from the folder where it installed yoga-layout (a module import is
// found from the script's own folder).
//
//   yoga-layout-build items N us_per_item US cpu_us_per_item CPU
import Yoga from "yoga-layout";

const ITEMS_PER_GROUP = 20;

function build(items) {
  const root = Yoga.Node.create();
  root.setWidth(1280);
  root.setFlexDirection(Yoga.FLEX_DIRECTION_COLUMN);
  let made = 1;
  for (let g = 0; made < items; ++g) {
    const group = Yoga.Node.create();
    group.setFlexDirection(Yoga.FLEX_DIRECTION_ROW);
    ++made;
    for (let i = 0; i < ITEMS_PER_GROUP && made < items; ++i, ++made) {
      const leaf = Yoga.Node.create();
      if (i % 2 === 0) {
        leaf.setWidth(30);
        leaf.setHeight(20 + (i % 5));
      } else {
        leaf.setWidth(32);
        leaf.setHeight(32);
      }
      if (i % 10 === 3) leaf.setWidthPercent(25);
      if (i % 10 === 7) leaf.setAlignSelf(Yoga.ALIGN_FLEX_END);
      group.insertChild(leaf, group.getChildCount());
    }
    root.insertChild(group, root.getChildCount());
  }
  root.calculateLayout(undefined, undefined, Yoga.DIRECTION_LTR);
  return { root, made };
}

function bench(items, seconds) {
  // A second of builds first, for the JIT.
  for (const warm = performance.now(); performance.now() - warm < 1000;) build(items).root.freeRecursive();
  let micros = 0, cpuMicros = 0, built = 0;
  for (const start = performance.now(); performance.now() - start < seconds * 1000;) {
    const cpu0 = process.cpuUsage();
    const t0 = performance.now();
    const { root, made } = build(items);
    micros += (performance.now() - t0) * 1000;
    const cpu = process.cpuUsage(cpu0);
    cpuMicros += cpu.user + cpu.system;
    built += made;
    root.freeRecursive();
  }
  console.log(`yoga-layout-build items ${items} us_per_item ${(micros / built).toFixed(3)} ` +
              `cpu_us_per_item ${(cpuMicros / built).toFixed(3)}`);
}

const seconds = Number(process.env.RUN_SECONDS || 3);
for (const items of [1000, 10000]) bench(items, seconds);
