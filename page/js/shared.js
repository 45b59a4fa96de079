// What another app shared with the hosted page, as its service worker (service_worker.js) left it
// in a cache: files, to be measured as if chosen, and text, as if pasted. The cache is emptied.

// cache: the Cache of what was shared; files(list of {file, path}) and text(string) take them.
export async function takeShared(cache, {files, text}) {
  const shared = [];
  for (const request of await cache.keys()) {
    const response = await cache.match(request);
    if (request.url.endsWith('/shared/text')) {
      text(await response.text());
    } else {
      const name = decodeURIComponent(response.headers.get('X-File-Name'));
      shared.push({file: new File([await response.blob()], name), path: name});
    }
    await cache.delete(request);
  }
  if (shared.length > 0) files(shared);
}
