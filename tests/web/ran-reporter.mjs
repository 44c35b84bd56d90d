// A node:test reporter that counts, per test file, the tests that ran (passed
// or failed, not skipped). node reports a file without any test as one passing
// entry named after the file itself; that entry is not counted. At the end it
// writes one line "ran <count> <file>" per file, which the browser stage reads
// to fail when a named file ran nothing.
export default async function* ranReporter(source) {
  const ran = new Map();
  for await (const event of source) {
    if (event.type !== "test:pass" && event.type !== "test:fail") continue;
    const { name, file, skip, todo } = event.data;
    if (!file) continue;
    if (!ran.has(file)) ran.set(file, 0);
    if (name === file || skip || todo) continue;
    ran.set(file, ran.get(file) + 1);
  }
  for (const [file, count] of ran) yield `ran ${count} ${file}\n`;
}
