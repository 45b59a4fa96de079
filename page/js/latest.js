// A count that follows what is typed: run() (async) now, or, while a run is on, once more after
// it however often asked meanwhile; idle() once a run ends with nothing more asked.
export function latestOnly(run, idle) {
  let busy = false;
  let wanted = false;
  const ask = async () => {
    if (busy) {
      wanted = true;
      return;
    }
    busy = true;
    await run();
    busy = false;
    if (wanted) {
      wanted = false;
      ask();
      return;
    }
    idle();
  };
  return ask;
}
