"""The page's content security policy, written into its head: nothing runs or styles it but its own
files and WebAssembly, and each inline script or style by the digest of its text (no
'unsafe-inline'); the page in one file, which has no files beside it, by digests alone."""
import base64
import hashlib
import re

MARKER = "<!-- the content security policy -->"
INLINE = re.compile(r"<(script|style)(\s[^>]*)?>(.*?)</\1>", re.S)


def digests(page):
    """The CSP sources of the page's inline scripts and styles; a data block (a script of type
    application/json) runs nothing and needs none, nor does a script loaded from a file."""
    found = {"script": [], "style": []}
    for tag, attributes, body in INLINE.findall(page):
        if tag == "script" and re.search(r"\b(src|type)=", attributes or ""):
            if not re.search(r'type="(text/javascript|module)"', attributes or ""):
                continue
        digest = base64.b64encode(hashlib.sha256(body.encode()).digest()).decode()
        found[tag].append(f"'sha256-{digest}'")
    return found


def policy(page, own_files=True):
    own = ["'self'"] if own_files else []
    inline = digests(page)
    rules = [
        "default-src 'none'",
        "script-src " + " ".join(own + inline["script"] + ["'wasm-unsafe-eval'"]),
        "style-src " + " ".join(own + inline["style"]),
        "img-src " + ("'self'" if own_files else "data:"),
        "font-src data:",
        # The module's WebAssembly travels inside it as a data: address, which it fetches first.
        "connect-src " + " ".join(own + ["data:"]),
        "base-uri 'none'",
        "form-action 'none'",
    ]
    if own_files:
        rules += ["manifest-src 'self'", "worker-src 'self'"]
    return "; ".join(rules)


def with_policy(page, own_files=True):
    """The page with its policy where its marker stands (the policy covers what is inline by then)."""
    if MARKER not in page:
        raise SystemExit("the page lacks the marker of its content security policy")
    meta = f'<meta http-equiv="Content-Security-Policy" content="{policy(page, own_files)}">'
    return page.replace(MARKER, meta)
