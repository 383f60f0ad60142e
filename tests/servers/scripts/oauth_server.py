#!/usr/bin/python3
"""An OAuth 2.0 authorization server of the tests' own, on 127.0.0.1 (standard library only).
Prints its port, then serves until it is ended.

  GET  /authorize     the authorization code flow with automatic consent: redirects to the
                      loopback redirect_uri with a code and the state (PKCE S256 required)
  POST /token         grant_type=authorization_code (the PKCE verifier checked) and
                      grant_type=refresh_token; access tokens live --lifetime seconds
  POST /introspect    for Dovecot: token=... in the body (introspection_mode = post) or a
                      bearer token in the Authorization header (introspection_mode = auth)
  POST /revoke        token=... revokes a refresh token

What the tests steer (answers are JSON):
  POST /control/mode      authorize=ok|deny|wrong-state|no-code,
                          token=ok|html|empty|error|slow|rotate
  POST /control/issue     user=...: tokens as the code flow would give them, without a browser
  POST /control/expire    every access token expires now
  POST /control/revoke    every refresh token is revoked
  GET  /control/log       the requests so far: method, path, grant type and outcome
  GET  /control/secrets   every code, access token and refresh token issued so far
"""
import argparse
import base64
import hashlib
import json
import secrets
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class State:
    def __init__(self, args):
        self.lock = threading.Lock()
        self.user = args.user
        self.client_id = args.client_id
        self.client_secret = args.client_secret
        self.lifetime = args.lifetime
        self.authorize_mode = "ok"
        self.token_mode = "ok"
        self.codes = {}  # code -> dict(client_id, redirect_uri, challenge, used)
        self.access = {}  # token -> dict(user, expires)
        self.refresh = {}  # token -> dict(user, client_id, revoked)
        self.log = []
        self.issued = []

    def new_secret(self, kind):
        value = kind + "-" + secrets.token_urlsafe(24)
        self.issued.append(value)
        return value

    def issue(self, user, client_id, refresh=None):
        access = self.new_secret("at")
        self.access[access] = {"user": user, "expires": time.time() + self.lifetime}
        answer = {"access_token": access, "token_type": "Bearer", "expires_in": self.lifetime,
                  "scope": "mail"}
        if refresh is None:
            refresh = self.new_secret("rt")
            self.refresh[refresh] = {"user": user, "client_id": client_id, "revoked": False}
        answer["refresh_token"] = refresh
        return answer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    state = None

    def log_message(self, format, *args):
        pass  # the requests are in /control/log; stderr stays quiet

    def record(self, **fields):
        entry = {"method": self.command, "path": urllib.parse.urlsplit(self.path).path}
        entry.update(fields)
        self.state.log.append(entry)

    def form(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        return {k: v[-1] for k, v in urllib.parse.parse_qs(body, keep_blank_values=True).items()}

    def query(self):
        query = urllib.parse.urlsplit(self.path).query
        return {k: v[-1] for k, v in urllib.parse.parse_qs(query, keep_blank_values=True).items()}

    def answer(self, status, body, content_type="application/json", headers=()):
        data = body if isinstance(body, bytes) else json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def error(self, status, error, description):
        self.answer(status, {"error": error, "error_description": description})

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        with self.state.lock:
            if path == "/authorize":
                return self.authorize()
            if path == "/control/log":
                return self.answer(200, self.state.log)
            if path == "/control/secrets":
                return self.answer(200, self.state.issued)
            if path == "/introspect":
                return self.introspect(self.headers.get("Authorization", ""))
        self.answer(404, b"not found", "text/plain")

    def do_POST(self):
        path = urllib.parse.urlsplit(self.path).path
        form = self.form()
        if path == "/token" and self.state.token_mode == "slow":
            time.sleep(30)
        with self.state.lock:
            if path == "/token":
                return self.token(form)
            if path == "/introspect":
                return self.introspect(form.get("token", ""))
            if path == "/revoke":
                found = self.state.refresh.get(form.get("token", ""))
                if found:
                    found["revoked"] = True
                self.record(outcome="revoked" if found else "unknown")
                return self.answer(200, {})
            if path.startswith("/control/"):
                return self.control(path[len("/control/"):], form)
        self.answer(404, b"not found", "text/plain")

    def authorize(self):
        q = self.query()
        redirect = q.get("redirect_uri", "")
        target = urllib.parse.urlsplit(redirect)
        if (q.get("response_type") != "code" or q.get("client_id") != self.state.client_id
                or q.get("code_challenge_method") != "S256" or not q.get("code_challenge")
                or target.scheme != "http" or target.hostname != "127.0.0.1"):
            self.record(outcome="bad request")
            return self.answer(400, b"<html><body>Bad authorization request</body></html>",
                               "text/html")
        mode = self.state.authorize_mode
        params = {"state": q.get("state", "")}
        if mode == "deny":
            params = {"error": "access_denied", "error_description": "The user said no.",
                      "state": q.get("state", "")}
        elif mode != "no-code":
            code = self.state.new_secret("cd")
            self.state.codes[code] = {"client_id": q["client_id"], "redirect_uri": redirect,
                                      "challenge": q["code_challenge"], "used": False}
            params["code"] = code
        if mode == "wrong-state":
            params["state"] = "forged-" + params["state"]
        self.record(outcome=mode, scope=q.get("scope", ""))
        separator = "&" if target.query else "?"
        location = redirect + separator + urllib.parse.urlencode(params)
        self.answer(302, b"", "text/plain", [("Location", location)])

    def client_ok(self, form):
        secret = form.get("client_secret", "")
        basic = self.headers.get("Authorization", "")
        client_id = form.get("client_id", "")
        if basic.startswith("Basic "):
            client_id, _, secret = base64.b64decode(basic[6:]).decode().partition(":")
            client_id = urllib.parse.unquote_plus(client_id)
            secret = urllib.parse.unquote_plus(secret)
        if client_id != self.state.client_id:
            return False
        return not self.state.client_secret or secret == self.state.client_secret

    def token(self, form):
        grant = form.get("grant_type", "")
        mode = self.state.token_mode
        if mode == "html":
            self.record(grant_type=grant, outcome="html")
            return self.answer(200, b"<html><body>Down for maintenance</body></html>",
                               "text/html")
        if mode == "empty":
            self.record(grant_type=grant, outcome="empty")
            self.close_connection = True
            return
        if mode == "error":
            self.record(grant_type=grant, outcome="invalid_client")
            return self.error(401, "invalid_client", "The OAuth client was not found.")
        if not self.client_ok(form):
            self.record(grant_type=grant, outcome="invalid_client")
            return self.error(401, "invalid_client", "The OAuth client was not found.")
        if grant == "authorization_code":
            code = self.state.codes.get(form.get("code", ""))
            verifier = form.get("code_verifier", "").encode()
            challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier).digest()).rstrip(b"=")
            if (not code or code["used"] or code["redirect_uri"] != form.get("redirect_uri")
                    or challenge.decode() != code["challenge"]):
                self.record(grant_type=grant, outcome="invalid_grant")
                return self.error(400, "invalid_grant", "Bad code or code verifier.")
            code["used"] = True
            self.record(grant_type=grant, outcome="ok")
            return self.answer(200, self.state.issue(self.state.user, code["client_id"]))
        if grant == "refresh_token":
            refresh = form.get("refresh_token", "")
            found = self.state.refresh.get(refresh)
            if not found or found["revoked"]:
                self.record(grant_type=grant, outcome="invalid_grant")
                return self.error(400, "invalid_grant", "Token has been expired or revoked.")
            if mode == "rotate":
                found["revoked"] = True
                refresh = None
            self.record(grant_type=grant, outcome="ok")
            answer = self.state.issue(found["user"], found["client_id"], refresh)
            return self.answer(200, answer)
        self.record(grant_type=grant, outcome="unsupported_grant_type")
        self.error(400, "unsupported_grant_type", "Unknown grant type.")

    def introspect(self, token):
        if token.startswith("Bearer "):
            token = token[len("Bearer "):]
        found = self.state.access.get(token)
        active = bool(found) and found["expires"] > time.time()
        self.record(outcome="active" if active else "inactive")
        if not active:
            return self.answer(200, {"active": False})
        self.answer(200, {"active": True, "username": found["user"], "scope": "mail",
                          "exp": int(found["expires"])})

    def control(self, what, form):
        if what == "mode":
            self.state.authorize_mode = form.get("authorize", self.state.authorize_mode)
            self.state.token_mode = form.get("token", self.state.token_mode)
        elif what == "issue":
            return self.answer(200, self.state.issue(form.get("user", self.state.user),
                                                     self.state.client_id))
        elif what == "expire":
            for token in self.state.access.values():
                token["expires"] = 0
        elif what == "revoke":
            for token in self.state.refresh.values():
                token["revoked"] = True
        else:
            return self.answer(404, {"error": "unknown control"})
        self.answer(200, {})


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that went away early is no news; the tests read /control/log


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", default="joe")
    parser.add_argument("--client-id", default="vorlane-test")
    parser.add_argument("--client-secret", default="")
    parser.add_argument("--lifetime", type=int, default=3600)
    args = parser.parse_args()
    Handler.state = State(args)
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
