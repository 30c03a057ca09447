#!/usr/bin/env python3
"""Writes a site's service worker from its template: the list of files it keeps, and a cache name
made from their contents, so that every build with other files has a cache of its own.

    service_worker.py TEMPLATE SITE FILE...
"""

import hashlib
import json
import os
import sys


def main():
    template, site, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(site, name), "rb") as f:
            digest.update(f.read())
    # The folder itself is what a browser asks for when the site is opened by its address.
    kept = ", ".join(json.dumps(name) for name in ["./"] + files)
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", kept)
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
