#!/usr/bin/env python3
"""Writes the site's service worker from its template: the SHA-256 digest of each of the site's
files named, and the version, a digest of them all.

usage: make_service_worker.py TEMPLATE SITE_FOLDER OUT FILE..."""
import hashlib
import json
import os
import sys


def main(template, site, out, names):
    digests = {}
    for name in sorted(names):
        with open(os.path.join(site, name), "rb") as f:
            digests[name] = hashlib.sha256(f.read()).hexdigest()
    version = hashlib.sha256(json.dumps(digests, sort_keys=True).encode()).hexdigest()[:16]
    text = open(template, encoding="utf-8").read()
    text = text.replace("@VERSION@", version).replace("@FILES@", json.dumps(digests, indent=2))
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])
