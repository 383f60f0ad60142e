#!/usr/bin/python3
"""A stand-in for GNOME Online Accounts (org.gnome.OnlineAccounts) on the session bus, for what
the real goa-daemon cannot be made to do in a test: accounts that sign in with OAuth 2.0. Its
accounts come from a JSON file (a list of objects: id, provider, identity, imap_host, imap_user,
ssl, tls, oauth2, token, token_url, password, attention, ensure_ok). An OAuth 2.0 account with a
token_url gets each token from there (the tests' authorization server's /control/issue), else
it hands out its token as it stands.

Prints "ready" once the name is owned. What the tests steer, on /control
(org.vorlane.test.GoaControl): SetAttention(id, b), SetEnsureResult(id, b), Remove(id),
SetToken(id, s), Calls() -> as (every method call so far, as "Interface.Method id").
"""
import json
import sys
import urllib.parse
import urllib.request

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.gnome.OnlineAccounts"
ROOT = "/org/gnome/OnlineAccounts"
ACCOUNT = "org.gnome.OnlineAccounts.Account"
MAIL = "org.gnome.OnlineAccounts.Mail"
OAUTH2 = "org.gnome.OnlineAccounts.OAuth2Based"
PASSWORD = "org.gnome.OnlineAccounts.PasswordBased"
PROPERTIES = "org.freedesktop.DBus.Properties"
CALLS = []


class NotAuthorized(dbus.DBusException):
    _dbus_error_name = "org.gnome.OnlineAccounts.Error.NotAuthorized"


class Account(dbus.service.Object):
    def __init__(self, bus, data):
        self.data = data
        self.path = ROOT + "/Accounts/" + data["id"]
        dbus.service.Object.__init__(self, bus, self.path)

    def interfaces(self):
        d = self.data
        result = {
            ACCOUNT: {
                "Id": d["id"], "ProviderType": d.get("provider_type", "test"),
                "ProviderName": d.get("provider", "Test"),
                "PresentationIdentity": d.get("identity", d["id"]),
                "Identity": d.get("identity", d["id"]),
                "AttentionNeeded": dbus.Boolean(d.get("attention", False)),
                "MailDisabled": dbus.Boolean(False), "IsLocked": dbus.Boolean(False),
            },
            MAIL: {
                "EmailAddress": d.get("identity", ""), "ImapSupported": dbus.Boolean(True),
                "ImapHost": d.get("imap_host", ""), "ImapUserName": d.get("imap_user", ""),
                "ImapUseSsl": dbus.Boolean(d.get("ssl", False)),
                "ImapUseTls": dbus.Boolean(d.get("tls", False)),
                "ImapAcceptSslErrors": dbus.Boolean(False),
            },
        }
        if d.get("oauth2"):
            result[OAUTH2] = {"ClientId": "stand-in", "ClientSecret": ""}
        else:
            result[PASSWORD] = {"PresentationIdentity": d.get("identity", "")}
        return {name: dbus.Dictionary(props, signature="sv") for name, props in result.items()}

    def check_attention(self):
        if self.data.get("attention"):
            raise NotAuthorized("Credentials are not valid any more: sign in again")

    @dbus.service.method(ACCOUNT, out_signature="i")
    def EnsureCredentials(self):
        CALLS.append("Account.EnsureCredentials " + self.data["id"])
        if not self.data.get("ensure_ok", False):
            raise NotAuthorized("The password was rejected: sign in again")
        self.data["attention"] = False
        return 3600

    @dbus.service.method(OAUTH2, out_signature="si")
    def GetAccessToken(self):
        CALLS.append("OAuth2Based.GetAccessToken " + self.data["id"])
        self.check_attention()
        if self.data.get("token_url"):
            body = urllib.parse.urlencode({"user": self.data.get("imap_user", "")}).encode()
            with urllib.request.urlopen(self.data["token_url"], body, timeout=10) as answer:
                issued = json.load(answer)
            return issued["access_token"], int(issued["expires_in"])
        return self.data.get("token", ""), 3600

    @dbus.service.method(PASSWORD, in_signature="s", out_signature="s")
    def GetPassword(self, identifier):
        CALLS.append("PasswordBased.GetPassword " + self.data["id"] + " " + identifier)
        self.check_attention()
        if identifier != "imap-password":
            raise dbus.DBusException("No such password", name="org.gnome.OnlineAccounts.Error.Failed")
        return self.data.get("password", "")

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.interfaces().get(interface, {})


class Manager(dbus.service.Object):
    def __init__(self, bus, accounts):
        self.accounts = accounts
        dbus.service.Object.__init__(self, bus, ROOT)

    @dbus.service.method("org.freedesktop.DBus.ObjectManager", out_signature="a{oa{sa{sv}}}")
    def GetManagedObjects(self):
        CALLS.append("ObjectManager.GetManagedObjects")
        return {dbus.ObjectPath(a.path): a.interfaces() for a in self.accounts.values()}


class Control(dbus.service.Object):
    def __init__(self, bus, accounts):
        self.accounts = accounts
        dbus.service.Object.__init__(self, bus, "/control")

    @dbus.service.method("org.vorlane.test.GoaControl", in_signature="sb")
    def SetAttention(self, account, flag):
        self.accounts[account].data["attention"] = bool(flag)

    @dbus.service.method("org.vorlane.test.GoaControl", in_signature="sb")
    def SetEnsureResult(self, account, flag):
        self.accounts[account].data["ensure_ok"] = bool(flag)

    @dbus.service.method("org.vorlane.test.GoaControl", in_signature="ss")
    def SetToken(self, account, token):
        self.accounts[account].data["token"] = token

    @dbus.service.method("org.vorlane.test.GoaControl", in_signature="s")
    def Remove(self, account):
        self.accounts.pop(account).remove_from_connection()

    @dbus.service.method("org.vorlane.test.GoaControl", out_signature="as")
    def Calls(self):
        return CALLS


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    with open(sys.argv[1]) as file:
        accounts = {data["id"]: Account(bus, data) for data in json.load(file)}
    Manager(bus, accounts)
    Control(bus, accounts)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    sys.exit(main())
