"""OAuth 2.0 provider for the network tests (aiohttp and authlib, /usr/bin/python3).

Serves on 127.0.0.1 and prints "PORT <n>"; with --cert FILE --key FILE also HTTPS and
"TLSPORT <n>". The PKCE S256 check uses authlib's own implementation. Stops on SIGTERM.

  GET  /authorize       remembers the challenge and redirects (302) to redirect_uri
                        with a code and the state
  POST /token           grant types authorization_code (PKCE checked), refresh_token
                        (refresh token "rt-1") and the device code ("dc-1": pending,
                        then slow_down, then tokens; "dc-denied": access_denied)
  POST /device          a device authorization naming its URI "verification_url"
  POST /token-200-error status 200 with only {"error": "invalid_grant"}
  POST /token-401-html  status 401 with an HTML body
  GET  /last-form       the last form posted to /token, as pairs in order
"""

import secrets
import urllib.parse

from aiohttp import web

import peer_server
from authlib.oauth2.rfc7636 import create_s256_code_challenge

codes = {}
device_polls = {}
last_form = []


def error(status, code, description=None):
    body = {"error": code}
    if description is not None:
        body["error_description"] = description
    return web.json_response(body, status=status)


async def authorize(request):
    q = request.query
    if q.get("response_type") != "code" or q.get("code_challenge_method") != "S256":
        return web.Response(status=400, text="bad authorization request")
    code = secrets.token_urlsafe(12)
    codes[code] = {
        "challenge": q["code_challenge"],
        "redirect_uri": q["redirect_uri"],
        "client_id": q["client_id"],
    }
    location = q["redirect_uri"] + "?" + urllib.parse.urlencode({"code": code, "state": q["state"]})
    return web.Response(status=302, headers={"Location": location})


async def token(request):
    global last_form
    body = (await request.read()).decode()
    pairs = urllib.parse.parse_qsl(body, keep_blank_values=True)
    last_form = pairs
    form = dict(pairs)
    grant = form.get("grant_type")
    if grant == "authorization_code":
        entry = codes.pop(form.get("code", ""), None)
        if entry is None:
            return error(400, "invalid_grant", "unknown code")
        if entry["redirect_uri"] != form.get("redirect_uri"):
            return error(400, "invalid_grant", "redirect_uri differs")
        if create_s256_code_challenge(form.get("code_verifier", "")) != entry["challenge"]:
            return error(400, "invalid_grant", "PKCE verification failed")
        if entry["client_id"] != form.get("client_id"):
            return error(400, "invalid_client")
        return web.json_response(
            {"access_token": "at-1", "token_type": "Bearer", "expires_in": 3600,
             "refresh_token": "rt-1", "scope": "mail"})
    if grant == "refresh_token":
        if form.get("refresh_token") != "rt-1":
            return error(400, "invalid_grant", "unknown refresh token")
        return web.json_response({"access_token": "at-2", "expires_in": "3600"})
    if grant == "urn:ietf:params:oauth:grant-type:device_code":
        device = form.get("device_code")
        if device == "dc-denied":
            return error(400, "access_denied", "the user said no")
        n = device_polls.get(device, 0)
        device_polls[device] = n + 1
        if n == 0:
            return error(400, "authorization_pending")
        if n == 1:
            return error(400, "slow_down")
        return web.json_response({"access_token": "at-device"})
    return error(400, "unsupported_grant_type")


async def device(request):
    await request.read()
    return web.json_response(
        {"device_code": "dc-1", "user_code": "ABCD-EFGH",
         "verification_url": "https://example.test/device", "interval": 0})


async def token_200_error(request):
    await request.read()
    return web.json_response({"error": "invalid_grant"})


async def token_401_html(request):
    await request.read()
    return web.Response(status=401, text="<html>" + "x" * 600 + "</html>",
                        content_type="text/html")


async def get_last_form(request):
    return web.json_response(last_form)


def main():
    app = web.Application()
    app.router.add_get("/authorize", authorize)
    app.router.add_post("/token", token)
    app.router.add_post("/device", device)
    app.router.add_post("/token-200-error", token_200_error)
    app.router.add_post("/token-401-html", token_401_html)
    app.router.add_get("/last-form", get_last_form)
    return app


peer_server.run(main())
