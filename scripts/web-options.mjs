// The command line of the browser build's node tools (the server, the page benchmark,
// the browser test): "--name value" pairs over a table of defaults. An unknown name or
// a name without its value ends the process with exit code 2, after the usage line.
export function parseOptions(argv, defaults, usage) {
  const options = { ...defaults };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!argv[i].startsWith('--') || !(key in options) || i + 1 >= argv.length) {
      console.error(`unknown or incomplete argument ${argv[i]}`);
      console.error(`usage: ${usage}`);
      process.exit(2);
    }
    options[key] = argv[i + 1];
  }
  return options;
}
