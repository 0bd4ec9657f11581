"""Scripted HTTP peer for the network tests (aiohttp, run with /usr/bin/python3).

Serves on 127.0.0.1 with a port chosen by the system and prints "PORT <n>"; with
--cert FILE --key FILE it also serves HTTPS and prints "TLSPORT <n>". Stops on SIGTERM.

Routes:
  /echo                 the request as JSON: method, path, raw headers in order, body
  /status/<code>        that status; ?body=TEXT or ?repeat=N (N times "x") as the body
  /redirect/<code>      that status with ?to=LOCATION as the Location header
  /chain/<n>            302 to /chain/<n-1>; /chain/0 answers "done"
  /chunked              a chunked body sent in parts with pauses (?parts=a,b,c)
  /interim              two "100 Continue" responses before a 200
  /cut                  Content-Length 100, ten bytes, then the connection is closed
  /events               a text/event-stream sent in chunks with pauses
  /events-forbidden     403 with a short body
  /autoconfig/<domain>  the autoconfig document of full.test, incoming.test or
                        plain.test (its display name holds ?emailaddress); 404 otherwise
"""

import asyncio

from aiohttp import web

import peer_server


async def echo(request):
    body = await request.read()
    headers = [[k.decode("latin-1"), v.decode("latin-1")] for k, v in request.raw_headers]
    return web.json_response(
        {
            "method": request.method,
            "path": request.path_qs,
            "headers": headers,
            "body": body.decode("utf-8", "replace"),
        }
    )


async def status(request):
    code = int(request.match_info["code"])
    text = request.query.get("body")
    if text is None:
        text = "x" * int(request.query.get("repeat", "0"))
    return web.Response(status=code, text=text, content_type="text/plain")


async def redirect(request):
    code = int(request.match_info["code"])
    await request.read()
    headers = {}
    if "to" in request.query:
        headers["Location"] = request.query["to"]
    return web.Response(status=code, headers=headers, text="moved")


async def chain(request):
    n = int(request.match_info["n"])
    if n == 0:
        return web.Response(text="done")
    return web.Response(status=302, headers={"Location": f"/chain/{n - 1}"})


async def chunked(request):
    parts = request.query.get("parts", "hello, ,world").split(",")
    response = web.StreamResponse()
    response.enable_chunked_encoding()
    response.content_type = "text/plain"
    await response.prepare(request)
    for part in parts:
        await response.write(part.encode())
        await asyncio.sleep(0.02)
    await response.write_eof()
    return response


async def interim(request):
    request.transport.write(b"HTTP/1.1 100 Continue\r\n\r\n")
    request.transport.write(b"HTTP/1.1 100 Continue\r\nX-Interim: yes\r\n\r\n")
    return web.Response(text="after interim")


async def cut(request):
    request.transport.write(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789")
    await asyncio.sleep(0.05)
    request.transport.close()
    await asyncio.sleep(0.05)
    return web.Response(text="")


async def events(request):
    response = web.StreamResponse()
    response.enable_chunked_encoding()
    response.content_type = "text/event-stream"
    await response.prepare(request)
    script = [
        b"\xef\xbb\xbfretry: 3000\n: keep-alive\n\n",
        b"event: state\ndata: {\"a\":",
        b"1}\nid: 7\n\n",
        b"data: one\ndata: two\n\n",
        b"event: ping\n\n",
        b"data:\n\n",
    ]
    for piece in script:
        await response.write(piece)
        await asyncio.sleep(0.05)
    await asyncio.sleep(float(request.query.get("hold", "0")))
    await response.write(b"data: last\n\n")
    await response.write_eof()
    return response


async def events_forbidden(request):
    return web.Response(status=403, text="no push for you")


AUTOCONFIG = {
    "full.test": [("incomingServer", "imap", "imap.full.test", "SSL", 993),
                  ("outgoingServer", "smtp", "smtp.full.test", "STARTTLS", 587)],
    "incoming.test": [("incomingServer", "imap", "imap.incoming.test", "SSL", 993)],
    "plain.test": [("incomingServer", "imap", "mail.plain.test", "PLAIN", 143),
                   ("outgoingServer", "smtp", "mail.plain.test", "PLAIN", 25)],
}


async def autoconfig(request):
    servers = AUTOCONFIG.get(request.match_info["domain"])
    if servers is None:
        return web.Response(status=404, text="no document")
    body = "<?xml version='1.0'?><clientConfig version='1.1'><emailProvider id='x'>"
    body += "<displayName>Docs for %s</displayName>" % request.query.get("emailaddress", "")
    for element, kind, host, socket_type, port in servers:
        body += (f"<{element} type='{kind}'><hostname>{host}</hostname><port>{port}</port>"
                 f"<socketType>{socket_type}</socketType><username>%EMAILADDRESS%</username>"
                 f"<authentication>password-cleartext</authentication></{element}>")
    body += "</emailProvider></clientConfig>"
    return web.Response(text=body, content_type="application/xml")


def main():
    app = web.Application()
    app.router.add_route("*", "/echo", echo)
    app.router.add_route("*", "/status/{code}", status)
    app.router.add_route("*", "/redirect/{code}", redirect)
    app.router.add_route("*", "/chain/{n}", chain)
    app.router.add_get("/chunked", chunked)
    app.router.add_get("/interim", interim)
    app.router.add_get("/cut", cut)
    app.router.add_get("/events", events)
    app.router.add_get("/events-forbidden", events_forbidden)
    app.router.add_get("/autoconfig/{domain}", autoconfig)
    return app


peer_server.run(main())
