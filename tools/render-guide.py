#!/usr/bin/python3
"""Renders the operator's guide (docs/使用说明.md) into one HTML page.

    render-guide.py SOURCE.md OUTPUT.html

The pictures the guide shows (docs/*.png beside it) are put inside the page
as data: addresses, so that the one file can be installed and opened
anywhere: beside kestrava.exe, from the Start menu, in /usr/share/doc.
Links to other pages of docs/ are left as they are. Needs python3-markdown.
The same source gives the same bytes.
"""
import base64
import html
import pathlib
import re
import sys

import markdown


def embed_pictures(body, folder):
    def embed(match):
        name = html.unescape(match.group(2))
        if re.match(r"^[a-z]+:", name):
            return match.group(0)
        data = base64.b64encode((folder / name).read_bytes()).decode("ascii")
        return match.group(1) + "data:image/png;base64," + data + match.group(3)

    return re.sub(r'(<img[^>]* src=")([^"]+\.png)(")', embed, body)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: render-guide.py SOURCE.md OUTPUT.html")
    source = pathlib.Path(sys.argv[1])
    text = source.read_text(encoding="utf-8")
    title = text.splitlines()[0].lstrip("# ").strip()
    body = markdown.markdown(text, extensions=["tables", "sane_lists"], output_format="html")
    body = embed_pictures(body, source.parent)
    page = f"""<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{html.escape(title)}</title>
<style>
body {{ max-width: 52em; margin: 1em auto; padding: 0 1em; line-height: 1.6;
  font-family: "Microsoft YaHei", "Noto Sans CJK SC", "WenQuanYi Micro Hei", sans-serif; }}
table {{ border-collapse: collapse; margin: 1em 0; }}
th, td {{ border: 1px solid #999; padding: 0.3em 0.6em; vertical-align: top; }}
img {{ max-width: 100%; }}
code, pre {{ background: #f2f2f2; }}
pre {{ padding: 0.5em; overflow-x: auto; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""
    pathlib.Path(sys.argv[2]).write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
