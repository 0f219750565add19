// Runs the Khronos glTF-Validator over each file given and prints one table row per file.
// Usage: node validate.mjs WEB_DIR FILE...   (WEB_DIR holds node_modules with gltf-validator)
// Exit status 0 when every file has no error and no warning, 1 otherwise.
import { createRequire } from 'node:module';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const [webDir, ...files] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(webDir), 'package.json'));
const validator = require('gltf-validator');

let failed = 0;
console.log('file                              errors  warnings  infos  hints');
for (const file of files) {
  const bytes = new Uint8Array(await readFile(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 0,
    // A .gltf's buffer lives beside it.
    externalResourceFunction: (uri) =>
      readFile(path.join(path.dirname(file), decodeURIComponent(uri))).then((b) => new Uint8Array(b)),
  });
  const issues = report.issues;
  console.log(`${path.basename(file).padEnd(32)}  ${String(issues.numErrors).padStart(6)}  ` +
              `${String(issues.numWarnings).padStart(8)}  ${String(issues.numInfos).padStart(5)}  ` +
              `${String(issues.numHints).padStart(5)}`);
  for (const message of issues.messages) {
    if (message.severity <= 1) {
      console.log(`  ${message.severity === 0 ? 'error' : 'warning'} ${message.code}: ` +
                  `${message.message} (${message.pointer ?? ''})`);
    }
  }
  if (issues.numErrors > 0 || issues.numWarnings > 0) failed += 1;
}
console.log(`${files.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
