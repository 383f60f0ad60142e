#!/usr/bin/python3
"""Reads mail as another mail program would: a session of its own with the IMAP server on
127.0.0.1 that marks messages of INBOX as seen. imap_mark_seen.py PORT USER PASSWORD [SUBJECT]
marks the unseen messages whose subject holds SUBJECT, or all of them; prints how many."""
import imaplib
import sys


def main():
    port, user, password = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    subject = sys.argv[4] if len(sys.argv) > 4 else None
    imap = imaplib.IMAP4("127.0.0.1", port)
    imap.login(user, password)
    imap.select("INBOX")
    criteria = ["UNSEEN"] + (["SUBJECT", '"%s"' % subject] if subject else [])
    _, found = imap.uid("SEARCH", *criteria)
    uids = found[0].split()
    if uids:
        imap.uid("STORE", b",".join(uids), "+FLAGS.SILENT", r"(\Seen)")
    imap.close()
    imap.logout()
    print(len(uids))
    return 0


if __name__ == "__main__":
    sys.exit(main())
