<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AccessTokens</name>
    <message>
        <source>getting the access token.</source>
        <translation>beim Abrufen des Zugriffstokens</translation>
    </message>
</context>
<context>
    <name>Autostart</name>
    <message>
        <source>Cannot create the folder of %1: %2</source>
        <translation>Der Ordner von %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Cannot remove %1: %2</source>
        <translation>%1 kann nicht entfernt werden: %2</translation>
    </message>
</context>
<context>
    <name>CertificateTrust</name>
    <message>
        <source>Subject: %1<byte value="xd"/>
Issuer: %2<byte value="xd"/>
Valid from %3 until %4<byte value="xd"/>
SHA-256 fingerprint: %5</source>
        <translation>Inhaber: %1<byte value="xd"/>
Aussteller: %2<byte value="xd"/>
Gültig von %3 bis %4<byte value="xd"/>
SHA-256-Fingerabdruck: %5</translation>
    </message>
    <message>
        <source>The mail server presented another certificate than the one you trusted for this entry (SHA-256 %1). Trust the new one only if you know why it changed.</source>
        <translation>Der Mailserver hat ein anderes Zertifikat vorgelegt als das, dem Sie für diesen Eintrag vertraut haben (SHA-256 %1). Vertrauen Sie dem neuen nur, wenn Sie wissen, warum es sich geändert hat.</translation>
    </message>
</context>
<context>
    <name>DialogButtons</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Save changes and exit</source>
        <translation>Änderungen speichern und schließen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Lose changes and exit</source>
        <translation>Änderungen verwerfen und schließen</translation>
    </message>
</context>
<context>
    <name>EntryPasswords</name>
    <message>
        <source>The password of &apos;%1&apos; is kept in the keyring under its old user name and server. Type it again.</source>
        <translation>Das Passwort von &apos;%1&apos; liegt im Schlüsselbund noch unter dem alten Benutzernamen und Server. Bitte geben Sie es erneut ein.</translation>
    </message>
    <message>
        <source>The password of &apos;%1&apos; could not be taken from the keyring to its new user name and server. Type it again.<byte value="xd"/>
%2</source>
        <translation>Das Passwort von &apos;%1&apos; konnte im Schlüsselbund nicht auf den neuen Benutzernamen und Server übertragen werden. Bitte geben Sie es erneut ein.<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>The keyring did not store the password of &apos;%1&apos;; nothing was stored.<byte value="xd"/>
%2</source>
        <translation>Der Schlüsselbund hat das Passwort von &apos;%1&apos; nicht gespeichert; es wurde nichts gespeichert.<byte value="xd"/>
%2</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>resolving the hostname.</source>
        <translation>beim Auflösen des Rechnernamens</translation>
    </message>
    <message>
        <source>connecting to the remote host.</source>
        <translation>beim Verbinden mit dem entfernten Rechner</translation>
    </message>
    <message>
        <source>communicating with the remote host.</source>
        <translation>bei der Verbindung mit dem entfernten Rechner</translation>
    </message>
    <message>
        <source>Resolving the hostname failed.</source>
        <translation>Der Rechnername konnte nicht aufgelöst werden.</translation>
    </message>
    <message>
        <source>Connecting to the remote host failed.</source>
        <translation>Die Verbindung zum entfernten Rechner ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Error while communicating with %1<byte value="xd"/>
%2</source>
        <translation>Fehler bei der Verbindung mit %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>A timeout error occured while  %1</source>
        <translation>Zeitüberschreitung %1.</translation>
    </message>
</context>
<context>
    <name>MailErrorReport</name>
    <message>
        <source>no mail server is set for this entry</source>
        <translation>für diesen Eintrag ist kein Mailserver angegeben</translation>
    </message>
    <message>
        <source>Detailed error message: %1</source>
        <translation>Genaue Fehlermeldung: %1</translation>
    </message>
    <message>
        <source>waiting for the welcome message.</source>
        <translation>beim Warten auf die Begrüßung</translation>
    </message>
    <message>
        <source>waiting for the username OK response.</source>
        <translation>beim Warten auf die Bestätigung des Benutzernamens</translation>
    </message>
    <message>
        <source>waiting for the password OK response.</source>
        <translation>beim Warten auf die Bestätigung des Passworts</translation>
    </message>
    <message>
        <source>waiting for the stat OK response.</source>
        <translation>beim Warten auf die Antwort auf STAT</translation>
    </message>
    <message>
        <source>waiting for the mail headers.</source>
        <translation>beim Warten auf die Kopfzeilen der Nachrichten</translation>
    </message>
    <message>
        <source>waiting for the quit OK response.</source>
        <translation>beim Warten auf die Bestätigung von QUIT</translation>
    </message>
    <message>
        <source>waiting for the STLS OK response.</source>
        <translation>beim Warten auf die Bestätigung von STLS</translation>
    </message>
    <message>
        <source>establishing the secure connection.</source>
        <translation>beim Aufbau der sicheren Verbindung</translation>
    </message>
    <message>
        <source>waiting for the CAPA response.</source>
        <translation>beim Warten auf die Antwort auf CAPA</translation>
    </message>
    <message>
        <source>waiting for the UIDL response.</source>
        <translation>beim Warten auf die Antwort auf UIDL</translation>
    </message>
    <message>
        <source>The mail server rejected my connection by sending a negative welcome message.</source>
        <translation>Der Mailserver hat die Verbindung mit einer ablehnenden Begrüßung zurückgewiesen.</translation>
    </message>
    <message>
        <source>The specified user does not exist at the mail server.</source>
        <translation>Den angegebenen Benutzer gibt es auf dem Mailserver nicht.</translation>
    </message>
    <message>
        <source>The specified password is incorrect.</source>
        <translation>Das angegebene Passwort ist falsch.</translation>
    </message>
    <message>
        <source>Listing the number of messages waiting at the server was denied.</source>
        <translation>Der Mailserver hat sich geweigert, die Zahl der wartenden Nachrichten anzugeben.</translation>
    </message>
    <message>
        <source>The mail server did not honur my quit message.</source>
        <translation>Der Mailserver hat die Abmeldung (QUIT) nicht bestätigt.</translation>
    </message>
    <message>
        <source>The mail server does not offer a secure connection (STLS).</source>
        <translation>Der Mailserver bietet keine sichere Verbindung an (STLS).</translation>
    </message>
    <message>
        <source>waiting for the CAPABILITY response.</source>
        <translation>beim Warten auf die Antwort auf CAPABILITY</translation>
    </message>
    <message>
        <source>waiting for the STARTTLS OK response.</source>
        <translation>beim Warten auf die Bestätigung von STARTTLS</translation>
    </message>
    <message>
        <source>waiting for the login OK response.</source>
        <translation>beim Warten auf die Bestätigung der Anmeldung</translation>
    </message>
    <message>
        <source>waiting for the folder to open.</source>
        <translation>beim Warten auf das Öffnen des Ordners</translation>
    </message>
    <message>
        <source>waiting for the list of unseen messages.</source>
        <translation>beim Warten auf die Liste der ungelesenen Nachrichten</translation>
    </message>
    <message>
        <source>waiting for news of the folder.</source>
        <translation>beim Warten auf Neuigkeiten aus dem Ordner</translation>
    </message>
    <message>
        <source>waiting for the logout OK response.</source>
        <translation>beim Warten auf die Bestätigung der Abmeldung</translation>
    </message>
    <message>
        <source>The mail server refused to tell what it supports (CAPABILITY).</source>
        <translation>Der Mailserver hat sich geweigert mitzuteilen, was er unterstützt (CAPABILITY).</translation>
    </message>
    <message>
        <source>The mail server does not offer a secure connection (STARTTLS).</source>
        <translation>Der Mailserver bietet keine sichere Verbindung an (STARTTLS).</translation>
    </message>
    <message>
        <source>The mail server refused the login: the user name or the password is incorrect.</source>
        <translation>Der Mailserver hat die Anmeldung abgelehnt: Der Benutzername oder das Passwort ist falsch.</translation>
    </message>
    <message>
        <source>The folder could not be opened; it may not exist at the mail server.</source>
        <translation>Der Ordner konnte nicht geöffnet werden; vielleicht gibt es ihn auf dem Mailserver nicht.</translation>
    </message>
    <message>
        <source>Searching the folder for unseen messages was denied.</source>
        <translation>Die Suche nach ungelesenen Nachrichten im Ordner wurde verweigert.</translation>
    </message>
    <message>
        <source>Fetching the mail headers was denied.</source>
        <translation>Das Abrufen der Kopfzeilen wurde verweigert.</translation>
    </message>
    <message>
        <source>The mail server refused to report news of the folder (IDLE).</source>
        <translation>Der Mailserver hat sich geweigert, Neuigkeiten aus dem Ordner zu melden (IDLE).</translation>
    </message>
    <message>
        <source>The mail server did not honour my logout message.</source>
        <translation>Der Mailserver hat die Abmeldung (LOGOUT) nicht bestätigt.</translation>
    </message>
    <message>
        <source>The connection to the mail server could not be opened.</source>
        <translation>Die Verbindung zum Mailserver konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The mail server sent a line longer than %1 characters while %2</source>
        <translation>Der Mailserver hat %2 eine Zeile mit mehr als %1 Zeichen gesendet.</translation>
    </message>
    <message>
        <source>The mail server sent a reply larger than Vorlane takes while %1</source>
        <translation>Der Mailserver hat %1 eine Antwort gesendet, die größer ist, als Vorlane annimmt.</translation>
    </message>
    <message>
        <source>The mail server answered the stat request without a valid number of messages and size.</source>
        <translation>Der Mailserver hat auf STAT ohne gültige Nachrichtenzahl und Größe geantwortet.</translation>
    </message>
    <message>
        <source>The mail server closed the connection while %1</source>
        <translation>Der Mailserver hat die Verbindung %1 getrennt.</translation>
    </message>
    <message>
        <source>The mail server sent a reply that breaks the protocol while %1</source>
        <translation>Der Mailserver hat %1 eine Antwort gesendet, die gegen das Protokoll verstößt.</translation>
    </message>
    <message>
        <source>The server said: %1</source>
        <translation>Der Server meldete: %1</translation>
    </message>
    <message>
        <source>The secure connection could not be established: %1</source>
        <translation>Die sichere Verbindung konnte nicht aufgebaut werden: %1</translation>
    </message>
    <message>
        <source>The server refused the login itself: check the user name and the password. Some providers want an application-specific password, or POP3 switched on in the account&apos;s settings.</source>
        <translation>Der Server selbst hat die Anmeldung abgelehnt: Prüfen Sie Benutzernamen und Passwort. Manche Anbieter verlangen ein eigenes App-Passwort oder dass POP3 in den Kontoeinstellungen eingeschaltet ist.</translation>
    </message>
    <message>
        <source>The server has a passing problem of its own: a later check will likely succeed.</source>
        <translation>Der Server hat ein vorübergehendes Problem: Eine spätere Abfrage gelingt wahrscheinlich.</translation>
    </message>
    <message>
        <source>The server has a lasting problem that waiting will not cure: ask your provider.</source>
        <translation>Der Server hat ein dauerhaftes Problem, das sich durch Warten nicht löst: Fragen Sie Ihren Anbieter.</translation>
    </message>
    <message>
        <source>The server allows a login only every so often: give this entry a longer interval.</source>
        <translation>Der Server erlaubt eine Anmeldung nur in größeren Abständen: Geben Sie diesem Eintrag ein längeres Intervall.</translation>
    </message>
    <message>
        <source>Another program is reading this mailbox right now: the next check tries again.</source>
        <translation>Ein anderes Programm liest gerade dieses Postfach: Die nächste Abfrage versucht es erneut.</translation>
    </message>
    <message>
        <source>the network was down (10050)</source>
        <translation>das Netzwerk war nicht verfügbar (10050)</translation>
    </message>
    <message>
        <source>the network was unreachable (10051)</source>
        <translation>das Netzwerk war nicht erreichbar (10051)</translation>
    </message>
    <message>
        <source>the connection was reset (10052)</source>
        <translation>die Verbindung wurde zurückgesetzt (10052)</translation>
    </message>
    <message>
        <source>the connection was aborted (10053)</source>
        <translation>die Verbindung wurde abgebrochen (10053)</translation>
    </message>
    <message>
        <source>the connection was refused (10054)</source>
        <translation>die Verbindung wurde abgelehnt (10054)</translation>
    </message>
    <message>
        <source>the systems buffers were full (10055)</source>
        <translation>die Puffer des Systems waren voll (10055)</translation>
    </message>
    <message>
        <source>the connection was already established (10056)</source>
        <translation>die Verbindung bestand bereits (10056)</translation>
    </message>
    <message>
        <source>data could not be send because the connection was not established (10057)</source>
        <translation>Daten konnten nicht gesendet werden, weil keine Verbindung bestand (10057)</translation>
    </message>
    <message>
        <source>data could not be send because the connection was not established (10058)</source>
        <translation>Daten konnten nicht gesendet werden, weil keine Verbindung bestand (10058)</translation>
    </message>
    <message>
        <source>there are too many references to a kernel object (10059)</source>
        <translation>es gibt zu viele Verweise auf ein Kernel-Objekt (10059)</translation>
    </message>
    <message>
        <source>the network connection timed out (10060), does the host exist?</source>
        <translation>Zeitüberschreitung der Netzwerkverbindung (10060); gibt es den Rechner?</translation>
    </message>
    <message>
        <source>the connection was refused (10061)</source>
        <translation>die Verbindung wurde abgelehnt (10061)</translation>
    </message>
    <message>
        <source>the name could not be translated (10062)</source>
        <translation>der Name konnte nicht aufgelöst werden (10062)</translation>
    </message>
    <message>
        <source>the name of the opponent was to long (10063)</source>
        <translation>der Name der Gegenstelle war zu lang (10063)</translation>
    </message>
    <message>
        <source>the remote host is down (10064)</source>
        <translation>der entfernte Rechner ist nicht in Betrieb (10064)</translation>
    </message>
    <message>
        <source>the remote host is unreachable (10065)</source>
        <translation>der entfernte Rechner ist nicht erreichbar (10065)</translation>
    </message>
    <message>
        <source>waiting for the sign-in OK response.</source>
        <translation>beim Warten auf die Bestätigung der Anmeldung</translation>
    </message>
    <message>
        <source>The mail server refused the sign-in.</source>
        <translation>Der Mailserver hat die Anmeldung abgelehnt.</translation>
    </message>
    <message>
        <source>The mail server refused the sign-in with the access token.</source>
        <translation>Der Mailserver hat die Anmeldung mit dem Zugriffstoken abgelehnt.</translation>
    </message>
    <message>
        <source>waiting for the mail server&apos;s answer.</source>
        <translation>beim Warten auf die Antwort des Mailservers</translation>
    </message>
    <message>
        <source>The mail server refused the request.</source>
        <translation>Der Mailserver hat die Anfrage abgelehnt.</translation>
    </message>
</context>
<context>
    <name>MailPass</name>
    <message>
        <source>Vorlane could not store the trusted certificate: %1</source>
        <translation>Vorlane konnte das vertrauenswürdige Zertifikat nicht speichern: %1</translation>
    </message>
</context>
<context>
    <name>MailServerList</name>
    <message>
        <source>POP3 Server</source>
        <translation>POP3-Server</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Server Name</source>
        <translation>Bezeichnung</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Intervall</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>Mail servers to poll for new mail</source>
        <translation>Mailserver, die auf neue E-Mails geprüft werden</translation>
    </message>
    <message>
        <source>%1, port %2</source>
        <translation>%1, Port %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>no encryption</source>
        <translation>unverschlüsselt</translation>
    </message>
    <message>
        <source>SSL/TLS</source>
        <translation>SSL/TLS</translation>
    </message>
    <message>
        <source>STARTTLS</source>
        <translation>STARTTLS</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>TLS</source>
        <translation>TLS</translation>
    </message>
    <message>
        <source>STLS</source>
        <translation>STLS</translation>
    </message>
</context>
<context>
    <name>MarkAsRead</name>
    <message>
        <source>&apos;%1&apos; no longer names the mailbox of that mail.</source>
        <translation>&apos;%1&apos; bezeichnet das Postfach dieser E-Mail nicht mehr.</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: %2</source>
        <translation>&apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: the folder %2 cannot be opened any more.</source>
        <translation>&apos;%1&apos;: Der Ordner %2 lässt sich nicht mehr öffnen.</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: the folder %2 has been replaced since the mail was announced.</source>
        <translation>&apos;%1&apos;: Der Ordner %2 wurde ersetzt, seit die E-Mail gemeldet wurde.</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: the name of the folder %2 cannot be sent to the server.</source>
        <translation>&apos;%1&apos;: Der Name des Ordners %2 kann nicht an den Server gesendet werden.</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: the session ended early.</source>
        <translation>&apos;%1&apos;: Die Sitzung endete vorzeitig.</translation>
    </message>
    <message>
        <source>Marking as read failed</source>
        <translation>Als gelesen markieren ist fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>NewMail</name>
    <message>
        <source>A new mail message has arrived at &apos;%1&apos;</source>
        <translation>Eine neue Nachricht ist in &apos;%1&apos; eingetroffen</translation>
    </message>
    <message>
        <source>%1 new mail messages have arrived at &apos;%2&apos;</source>
        <translation>%1 neue Nachrichten sind in &apos;%2&apos; eingetroffen</translation>
    </message>
    <message>
        <source>%1 new mail messages have arrived</source>
        <translation>%1 neue Nachrichten sind eingetroffen</translation>
    </message>
    <message>
        <source>%1: %2 message</source>
        <translation>%1: %2 Nachricht</translation>
    </message>
    <message>
        <source>%1: %2 messages</source>
        <translation>%1: %2 Nachrichten</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>(no sender)</source>
        <translation>(kein Absender)</translation>
    </message>
    <message>
        <source>(no subject)</source>
        <translation>(kein Betreff)</translation>
    </message>
    <message>
        <source>%1 (in %2)</source>
        <translation>%1 (in %2)</translation>
    </message>
</context>
<context>
    <name>PasswordStore</name>
    <message>
        <source>The keyring holds no password for this entry. Enter the password again in the settings.</source>
        <translation>Der Schlüsselbund enthält kein Passwort für diesen Eintrag. Geben Sie das Passwort in den Einstellungen erneut ein.</translation>
    </message>
    <message>
        <source>The keyring that keeps the password of this entry stayed locked. Check again and unlock it when the desktop asks.</source>
        <translation>Der Schlüsselbund mit dem Passwort dieses Eintrags blieb gesperrt. Prüfen Sie erneut und entsperren Sie ihn, wenn die Arbeitsumgebung danach fragt.</translation>
    </message>
    <message>
        <source>The password of this entry is kept in the desktop&apos;s keyring, and no keyring answers now.</source>
        <translation>Das Passwort dieses Eintrags liegt im Schlüsselbund der Arbeitsumgebung, und zurzeit antwortet kein Schlüsselbund.</translation>
    </message>
    <message>
        <source>The keyring did not give the password of this entry in time.</source>
        <translation>Der Schlüsselbund hat das Passwort dieses Eintrags nicht rechtzeitig herausgegeben.</translation>
    </message>
    <message>
        <source>reading the password from the keyring.</source>
        <translation>beim Lesen des Passworts aus dem Schlüsselbund</translation>
    </message>
    <message>
        <source>This mailbox has not been signed in yet, or its sign-in is gone from the keyring. Sign in to it again in the entry&apos;s settings.</source>
        <translation>Dieses Postfach wurde noch nicht angemeldet, oder seine Anmeldung fehlt im Schlüsselbund. Melden Sie es in den Einstellungen des Eintrags erneut an.</translation>
    </message>
    <message>
        <source>The keyring that keeps the sign-in of this entry stayed locked. Check again and unlock it when the desktop asks.</source>
        <translation>Der Schlüsselbund mit der Anmeldung dieses Eintrags blieb gesperrt. Prüfen Sie erneut und entsperren Sie ihn, wenn die Arbeitsumgebung danach fragt.</translation>
    </message>
    <message>
        <source>The sign-in of this entry is kept in the desktop&apos;s keyring, and no keyring answers now.</source>
        <translation>Die Anmeldung dieses Eintrags liegt im Schlüsselbund der Arbeitsumgebung, und zurzeit antwortet kein Schlüsselbund.</translation>
    </message>
    <message>
        <source>The keyring did not give the sign-in of this entry in time.</source>
        <translation>Der Schlüsselbund hat die Anmeldung dieses Eintrags nicht rechtzeitig herausgegeben.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>A mail server entry needs a name</source>
        <translation>Ein Mailserver-Eintrag braucht einen Namen</translation>
    </message>
    <message>
        <source>Invalid mail server name &apos;%1&apos;</source>
        <translation>Ungültiger Name für einen Mailserver-Eintrag: &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Two mail server entries are named &apos;%1&apos;</source>
        <translation>Zwei Mailserver-Einträge heißen &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Vorlane cannot use some of its stored settings:<byte value="xd"/>
%1<byte value="xd"/>
They keep their defaults until you store new ones with OK in the settings.</source>
        <translation>Vorlane kann einige seiner gespeicherten Einstellungen nicht verwenden:<byte value="xd"/>
%1<byte value="xd"/>
Sie behalten ihre Standardwerte, bis Sie in den Einstellungen mit OK neue speichern.</translation>
    </message>
    <message>
        <source>Vorlane cannot read its settings file:<byte value="xd"/>
%1<byte value="xd"/>
Vorlane goes on without its settings and leaves the file as it is. Open the settings to enter them anew.</source>
        <translation>Vorlane kann seine Einstellungsdatei nicht lesen:<byte value="xd"/>
%1<byte value="xd"/>
Vorlane arbeitet ohne seine Einstellungen weiter und lässt die Datei unverändert. Öffnen Sie die Einstellungen, um sie neu einzugeben.</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>the folder cannot be written</source>
        <translation>in den Ordner kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>it cannot be created there</source>
        <translation>sie kann dort nicht angelegt werden</translation>
    </message>
    <message>
        <source>Vorlane cannot make its lock file %1 (%2), so it cannot tell whether it already runs. It goes on, but a Vorlane started after this one would not notice it.</source>
        <translation>Vorlane kann seine Sperrdatei %1 nicht anlegen (%2) und daher nicht erkennen, ob es bereits läuft. Es arbeitet weiter, aber ein danach gestartetes Vorlane würde es nicht bemerken.</translation>
    </message>
</context>
<context>
    <name>TimeTexts</name>
    <message>
        <source>waiting for the correct time data.</source>
        <translation>beim Warten auf gültige Zeitdaten</translation>
    </message>
    <message>
        <source>The time server send me wrong data.</source>
        <translation>Der Zeitserver hat ungültige Daten gesendet.</translation>
    </message>
    <message>
        <source>Permission has been denied. To change this systems time or date you have to have the right privileges.</source>
        <translation>Zugriff verweigert. Um Uhrzeit oder Datum dieses Systems zu ändern, brauchen Sie die nötigen Rechte.</translation>
    </message>
    <message>
        <source>This system already keeps its clock by NTP, so Vorlane does not set it: the two would only fight over it. Switch off Vorlane&apos;s time synchronization, or NTP, to end this. You are told this once.</source>
        <translation>Dieses System stellt seine Uhr bereits über NTP, deshalb stellt Vorlane sie nicht: Beide würden sich nur gegenseitig die Uhr verstellen. Schalten Sie den Uhrzeitabgleich von Vorlane oder NTP aus, um das zu beenden. Dieser Hinweis erscheint nur einmal.</translation>
    </message>
</context>
<context>
    <name>vorlane::CertificateTrustBox</name>
    <message>
        <source>Trust this certificate</source>
        <translation>Diesem Zertifikat vertrauen</translation>
    </message>
    <message>
        <source>Accept exactly this certificate for this mail server entry from now on</source>
        <translation>Ab jetzt genau dieses Zertifikat für diesen Mailserver-Eintrag annehmen</translation>
    </message>
</context>
<context>
    <name>vorlane::DesktopNotifier</name>
    <message>
        <source>Open mail client</source>
        <translation>E-Mail-Programm öffnen</translation>
    </message>
    <message>
        <source>Mark as read</source>
        <translation>Als gelesen markieren</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Verwerfen</translation>
    </message>
</context>
<context>
    <name>vorlane::EntryNotes</name>
    <message>
        <source>Without security the password crosses the network as plain text.</source>
        <translation>Ohne Sicherheit geht das Passwort im Klartext über das Netzwerk.</translation>
    </message>
    <message>
        <source>No keyring answers: the password is kept only scrambled in a file.</source>
        <translation>Kein Schlüsselbund antwortet: Das Passwort wird nur verschleiert in einer Datei gespeichert.</translation>
    </message>
    <message>
        <source>The certificate you trusted belonged to the old server and is forgotten; the new server&apos;s certificate is verified as usual.</source>
        <translation>Das Zertifikat, dem Sie vertraut haben, gehörte zum alten Server und wird vergessen; das Zertifikat des neuen Servers wird wie üblich geprüft.</translation>
    </message>
    <message>
        <source>Your desktop has no keyring yet: when the settings are saved, it asks you to choose a password for a new keyring, which keeps this password safe.</source>
        <translation>Ihre Arbeitsumgebung hat noch keinen Schlüsselbund: Beim Speichern der Einstellungen bittet sie Sie, ein Passwort für einen neuen Schlüsselbund zu wählen, der dieses Passwort sicher verwahrt.</translation>
    </message>
</context>
<context>
    <name>vorlane::FolderChoiceDialog</name>
    <message>
        <source>All mail</source>
        <translation>Alle Nachrichten</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Archiv</translation>
    </message>
    <message>
        <source>Drafts</source>
        <translation>Entwürfe</translation>
    </message>
    <message>
        <source>Flagged</source>
        <translation>Markiert</translation>
    </message>
    <message>
        <source>Junk</source>
        <translation>Spam</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Papierkorb</translation>
    </message>
    <message>
        <source>Choose folders</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>&amp;Folders to watch:</source>
        <translation>Zu überwachende &amp;Ordner:</translation>
    </message>
    <message>
        <source>Asking %1 for its folders...</source>
        <translation>%1 wird nach seinen Ordnern gefragt...</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Used for</source>
        <translation>Verwendung</translation>
    </message>
    <message>
        <source>Folders to watch</source>
        <translation>Zu überwachende Ordner</translation>
    </message>
    <message>
        <source>Not on the server</source>
        <translation>Nicht auf dem Server</translation>
    </message>
    <message>
        <source>This folder cannot be opened</source>
        <translation>Dieser Ordner kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>At most %1 folders can be watched.</source>
        <translation>Höchstens %1 Ordner können überwacht werden.</translation>
    </message>
    <message>
        <source>Only the first %1 folders are shown; the server lists %2 more.</source>
        <translation>Nur die ersten %1 Ordner werden angezeigt; der Server nennt %2 weitere.</translation>
    </message>
</context>
<context>
    <name>vorlane::FolderField</name>
    <message>
        <source>Choose folders...</source>
        <translation>Ordner wählen...</translation>
    </message>
    <message>
        <source>Choose the folders to watch from the server&apos;s list</source>
        <translation>Die zu überwachenden Ordner aus der Liste des Servers wählen</translation>
    </message>
    <message>
        <source>The IMAP folders watched for new mail: %1</source>
        <translation>Die auf neue E-Mails überwachten IMAP-Ordner: %1</translation>
    </message>
    <message>
        <source>The folders cannot be listed with this sign-in here.</source>
        <translation>Mit dieser Anmeldung lassen sich die Ordner hier nicht auflisten.</translation>
    </message>
    <message>
        <source>Type the password to list the folders.</source>
        <translation>Geben Sie das Passwort ein, um die Ordner aufzulisten.</translation>
    </message>
</context>
<context>
    <name>vorlane::QtDesktop</name>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber Vorlane</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>Check &amp;now</source>
        <translation>&amp;Jetzt prüfen</translation>
    </message>
    <message>
        <source>Synchronize &amp;time</source>
        <translation>&amp;Uhrzeit abgleichen</translation>
    </message>
    <message>
        <source>Start &amp;Mail client</source>
        <translation>E-&amp;Mail-Programm starten</translation>
    </message>
    <message>
        <source>Stop &amp;Waving</source>
        <translation>&amp;Winken beenden</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>Be&amp;enden</translation>
    </message>
    <message>
        <source>Vorlane cannot show its icon: this desktop has no notification area (system tray). On GNOME the AppIndicator extension (package gnome-shell-extension-appindicator) adds one; Vorlane shows its icon there as soon as it is on.<byte value="xd"/>
Until then, start Vorlane again to open its settings, or run &quot;vorlane --quit&quot; to end it.</source>
        <translation>Vorlane kann sein Symbol nicht anzeigen: Diese Arbeitsumgebung hat keinen Infobereich (System-Tray). Unter GNOME fügt die Erweiterung AppIndicator (Paket gnome-shell-extension-appindicator) einen hinzu; Vorlane zeigt sein Symbol dort, sobald sie eingeschaltet ist.<byte value="xd"/>
Starten Sie Vorlane bis dahin erneut, um seine Einstellungen zu öffnen, oder beenden Sie es mit &quot;vorlane --quit&quot;.</translation>
    </message>
    <message>
        <source>Vorlane goes on checking your mail and announces new mail with its message window, sound and mail program.</source>
        <translation>Vorlane prüft Ihre E-Mails weiter und meldet neue mit seinem Nachrichtenfenster, dem Klang und dem E-Mail-Programm.</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Alle</translation>
    </message>
</context>
<context>
    <name>vorlane::SignInFields</name>
    <message>
        <source>Create an OAuth client ID of the type &quot;Desktop app&quot; in the Google Cloud console (APIs &amp; Services, Credentials) with the Gmail API enabled.</source>
        <translation>Legen Sie in der Google Cloud Console (APIs &amp; Dienste, Anmeldedaten) eine OAuth-Client-ID vom Typ &quot;Desktop-App&quot; an und schalten Sie die Gmail API ein.</translation>
    </message>
    <message>
        <source>Register an application in the Microsoft Entra admin center (App registrations) as a public client with the redirect URI http://127.0.0.1 and the IMAP and POP permissions.</source>
        <translation>Registrieren Sie im Microsoft Entra Admin Center (App-Registrierungen) eine Anwendung als öffentlichen Client mit dem Umleitungs-URI http://127.0.0.1 und den Berechtigungen für IMAP und POP.</translation>
    </message>
    <message>
        <source>Other provider</source>
        <translation>Anderer Anbieter</translation>
    </message>
    <message>
        <source>Your provider tells where to register an OAuth client and which endpoints and scope its mail servers take.</source>
        <translation>Ihr Anbieter sagt Ihnen, wo Sie einen OAuth-Client registrieren und welche Endpunkte und welchen Bereich seine Mailserver verlangen.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Online account</source>
        <translation>Online-Konto</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>Token command</source>
        <translation>Token-Befehl</translation>
    </message>
    <message>
        <source>How Vorlane signs in to this mailbox</source>
        <translation>Wie sich Vorlane bei diesem Postfach anmeldet</translation>
    </message>
    <message>
        <source>Sign in &amp;with:</source>
        <translation>Anmelden &amp;mit:</translation>
    </message>
    <message>
        <source>A mail account of the desktop&apos;s online accounts</source>
        <translation>Ein E-Mail-Konto aus den Online-Konten der Arbeitsumgebung</translation>
    </message>
    <message>
        <source>Whose sign-in page this mailbox uses</source>
        <translation>Wessen Anmeldeseite dieses Postfach verwendet</translation>
    </message>
    <message>
        <source>Pro&amp;vider:</source>
        <translation>Anbiet&amp;er:</translation>
    </message>
    <message>
        <source>The OAuth client ID registered for Vorlane</source>
        <translation>Die für Vorlane registrierte OAuth-Client-ID</translation>
    </message>
    <message>
        <source>Only for providers that issue one with the client ID</source>
        <translation>Nur für Anbieter, die eines mit der Client-ID ausgeben</translation>
    </message>
    <message>
        <source>Client secret:</source>
        <translation>Client-Geheimnis:</translation>
    </message>
    <message>
        <source>The provider&apos;s authorization endpoint</source>
        <translation>Der Autorisierungsendpunkt des Anbieters</translation>
    </message>
    <message>
        <source>Authorize URL:</source>
        <translation>Autorisierungs-URL:</translation>
    </message>
    <message>
        <source>The provider&apos;s token endpoint</source>
        <translation>Der Token-Endpunkt des Anbieters</translation>
    </message>
    <message>
        <source>Token URL:</source>
        <translation>Token-URL:</translation>
    </message>
    <message>
        <source>What the sign-in asks the provider to allow</source>
        <translation>Was die Anmeldung beim Anbieter erlauben lässt</translation>
    </message>
    <message>
        <source>Scope:</source>
        <translation>Bereich:</translation>
    </message>
    <message>
        <source>Sign in to this mailbox in the browser</source>
        <translation>Im Browser bei diesem Postfach anmelden</translation>
    </message>
    <message>
        <source>Open this address in a browser, also on another machine</source>
        <translation>Öffnen Sie diese Adresse in einem Browser, auch auf einem anderen Rechner</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <source>A command whose output is the access token</source>
        <translation>Ein Befehl, dessen Ausgabe das Zugriffstoken ist</translation>
    </message>
    <message>
        <source>Co&amp;mmand:</source>
        <translation>Befe&amp;hl:</translation>
    </message>
    <message>
        <source>(this build&apos;s own)</source>
        <translation>(die dieser Ausgabe)</translation>
    </message>
    <message>
        <source>%1 (not found)</source>
        <translation>%1 (nicht gefunden)</translation>
    </message>
    <message>
        <source>No online accounts with mail</source>
        <translation>Keine Online-Konten mit E-Mail</translation>
    </message>
    <message>
        <source>Signed in as %1.</source>
        <translation>Angemeldet als %1.</translation>
    </message>
    <message>
        <source>Sign-in needed.</source>
        <translation>Anmeldung nötig.</translation>
    </message>
    <message>
        <source>Fill in the user name and the server first: the sign-in is theirs.</source>
        <translation>Geben Sie zuerst Benutzernamen und Server ein: Die Anmeldung gehört zu ihnen.</translation>
    </message>
    <message>
        <source>Waiting for the sign-in in the browser...</source>
        <translation>Warte auf die Anmeldung im Browser...</translation>
    </message>
    <message>
        <source>Open the address in a browser to sign in.</source>
        <translation>Öffnen Sie die Adresse in einem Browser, um sich anzumelden.</translation>
    </message>
    <message>
        <source>Google</source>
        <translation>Google</translation>
    </message>
    <message>
        <source>Microsoft</source>
        <translation>Microsoft</translation>
    </message>
    <message>
        <source>A&amp;ccount:</source>
        <translation>&amp;Konto:</translation>
    </message>
    <message>
        <source>Client I&amp;D:</source>
        <translation>C&amp;lient-ID:</translation>
    </message>
    <message>
        <source>Si&amp;gn in...</source>
        <translation>&amp;Jetzt anmelden...</translation>
    </message>
    <message>
        <source>Cancel si&amp;gn-in</source>
        <translation>Anmeldung abbre&amp;chen</translation>
    </message>
</context>
<context>
    <name>vorlane::TAboutForm</name>
    <message>
        <source>About Vorlane</source>
        <translation>Über Vorlane</translation>
    </message>
    <message>
        <source>POP3 Mail checker.</source>
        <translation>Prüft POP3-Postfächer.</translation>
    </message>
    <message>
        <source>Time synchronization tool.</source>
        <translation>Gleicht die Uhrzeit ab.</translation>
    </message>
    <message>
        <source>Allows you to check for new mail at multiple POP3 Servers and synchronize your systems time with that of a time-server on the internet.</source>
        <translation>Prüft mehrere POP3-Server auf neue E-Mails und gleicht die Uhrzeit Ihres Systems mit der eines Zeitservers im Internet ab.</translation>
    </message>
    <message>
        <source>Made by:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Stuur eens een mailtje vind ik leuk.</source>
        <translation>Schreiben Sie mir doch eine E-Mail, ich freue mich darüber.</translation>
    </message>
    <message>
        <source>Www:</source>
        <translation>Web:</translation>
    </message>
    <message>
        <source>Vorlane is distributed free of charge and comes without any warranty. You may use it and pass it on unchanged; see the documentation that came with it for the terms of distribution.</source>
        <translation>Vorlane wird kostenlos und ohne jede Gewährleistung weitergegeben. Sie dürfen es benutzen und unverändert weitergeben; die Bedingungen dafür stehen in der mitgelieferten Dokumentation.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>vorlane::TMailServerSettingsForm</name>
    <message>
        <source>P&amp;OP3 Server:</source>
        <translation>P&amp;OP3-Server:</translation>
    </message>
    <message>
        <source>IM&amp;AP Server:</source>
        <translation>IM&amp;AP-Server:</translation>
    </message>
    <message>
        <source>Mail server settings</source>
        <translation>Mailserver-Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Server name:</source>
        <translation>&amp;Bezeichnung:</translation>
    </message>
    <message>
        <source>Friendly name for this mailserver</source>
        <translation>Ein Name Ihrer Wahl für diesen Mailserver</translation>
    </message>
    <message>
        <source>&amp;Username:</source>
        <translation>Ben&amp;utzername:</translation>
    </message>
    <message>
        <source>Username to use for this mailserver</source>
        <translation>Benutzername für diesen Mailserver</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Passwort:</translation>
    </message>
    <message>
        <source>Password to use for this mailserver</source>
        <translation>Passwort für diesen Mailserver</translation>
    </message>
    <message>
        <source>&apos;IP adres&apos; or &apos;DNS name&apos; of this mailserver</source>
        <translation>IP-Adresse oder DNS-Name dieses Mailservers</translation>
    </message>
    <message>
        <source>How this mailserver is asked for new mail</source>
        <translation>Wie dieser Mailserver nach neuen E-Mails gefragt wird</translation>
    </message>
    <message>
        <source>Pro&amp;tocol:</source>
        <translation>Pro&amp;tokoll:</translation>
    </message>
    <message>
        <source>Plain text, password included</source>
        <translation>Klartext, auch das Passwort</translation>
    </message>
    <message>
        <source>Plain connection upgraded to TLS before logging in</source>
        <translation>Unverschlüsselte Verbindung, vor der Anmeldung auf TLS umgestellt</translation>
    </message>
    <message>
        <source>TLS from the first byte</source>
        <translation>TLS vom ersten Byte an</translation>
    </message>
    <message>
        <source>How the connection to this mailserver is secured</source>
        <translation>Wie die Verbindung zu diesem Mailserver gesichert wird</translation>
    </message>
    <message>
        <source>S&amp;ecurity:</source>
        <translation>&amp;Sicherheit:</translation>
    </message>
    <message>
        <source>TCP port of this mailserver</source>
        <translation>TCP-Port dieses Mailservers</translation>
    </message>
    <message>
        <source>Po&amp;rt:</source>
        <translation>Po&amp;rt:</translation>
    </message>
    <message>
        <source>&amp;Folder:</source>
        <translation>Or&amp;dner:</translation>
    </message>
    <message>
        <source>The IMAP folder to watch for new mail</source>
        <translation>Der IMAP-Ordner, der auf neue E-Mails überwacht wird</translation>
    </message>
    <message>
        <source>Duration between mail checks</source>
        <translation>Zeit zwischen zwei Abfragen</translation>
    </message>
    <message>
        <source>[min]</source>
        <translation>[min]</translation>
    </message>
    <message>
        <source>&amp;Interval:</source>
        <translation>&amp;Intervall:</translation>
    </message>
    <message>
        <source>(kept in the keyring)</source>
        <translation>(im Schlüsselbund gespeichert)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>SSL/TLS</source>
        <translation>SSL/TLS</translation>
    </message>
    <message>
        <source>STARTTLS</source>
        <translation>STARTTLS</translation>
    </message>
    <message>
        <source>STARTTLS (STLS)</source>
        <translation>STARTTLS (STLS)</translation>
    </message>
</context>
<context>
    <name>vorlane::TMessageForm</name>
    <message>
        <source>From: %1</source>
        <translation>Von: %1</translation>
    </message>
    <message>
        <source>Subject: %1</source>
        <translation>Betreff: %1</translation>
    </message>
    <message>
        <source>(Unknown)</source>
        <translation>(unbekannt)</translation>
    </message>
    <message>
        <source>Vorlane: Message</source>
        <translation>Vorlane: Nachricht</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Message %1 of %2</source>
        <translation>Nachricht %1 von %2</translation>
    </message>
    <message>
        <source>%1 (in %2)</source>
        <translation>%1 (in %2)</translation>
    </message>
</context>
<context>
    <name>vorlane::TProtocolForm</name>
    <message>
        <source>Vorlane could not take over the settings of its older version:<byte value="xd"/>
%1</source>
        <translation>Vorlane konnte die Einstellungen seiner älteren Version nicht übernehmen:<byte value="xd"/>
%1</translation>
    </message>
</context>
<context>
    <name>vorlane::TSettingsForm</name>
    <message>
        <source>Vorlane cannot read its settings file:<byte value="xd"/>
%1<byte value="xd"/>
When you press OK, the damaged file is kept beside it under another name and these settings are stored in a new one.</source>
        <translation>Vorlane kann seine Einstellungsdatei nicht lesen:<byte value="xd"/>
%1<byte value="xd"/>
Wenn Sie OK drücken, wird die beschädigte Datei unter einem anderen Namen daneben aufbewahrt und diese Einstellungen werden in einer neuen gespeichert.</translation>
    </message>
    <message>
        <source>The damaged settings file is kept as %1.</source>
        <translation>Die beschädigte Einstellungsdatei wird als %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Wave files|*.wav|All Files|*.*</source>
        <translation>Wave-Dateien|*.wav|Alle Dateien|*.*</translation>
    </message>
    <message>
        <source>Select a wave file</source>
        <translation>Wave-Datei auswählen</translation>
    </message>
    <message>
        <source>Executables files|*|All Files|*.*</source>
        <translation>Programme|*|Alle Dateien|*.*</translation>
    </message>
    <message>
        <source>Select your favorite mail client</source>
        <translation>Ihr E-Mail-Programm auswählen</translation>
    </message>
    <message>
        <source>Vorlane could not change whether it starts when you log in. %1</source>
        <translation>Vorlane konnte nicht ändern, ob es bei der Anmeldung startet. %1</translation>
    </message>
    <message>
        <source>Check for new mail</source>
        <translation>Auf neue E-Mails prüfen</translation>
    </message>
    <message>
        <source>Synchronize time</source>
        <translation>Uhrzeit abgleichen</translation>
    </message>
    <message>
        <source>Start mail client</source>
        <translation>E-Mail-Programm starten</translation>
    </message>
    <message>
        <source>Start mail client &amp; Stop waving</source>
        <translation>E-Mail-Programm starten und Winken beenden</translation>
    </message>
    <message>
        <source>Stop waving</source>
        <translation>Winken beenden</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Nichts</translation>
    </message>
    <message>
        <source>&amp;Mail servers:</source>
        <translation>&amp;Mailserver:</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Create a new mail server entry</source>
        <translation>Einen neuen Mailserver-Eintrag anlegen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Edit the current mail server entry</source>
        <translation>Den gewählten Mailserver-Eintrag bearbeiten</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove all selected mail server entries</source>
        <translation>Alle gewählten Mailserver-Einträge entfernen</translation>
    </message>
    <message>
        <source>New mail notification:</source>
        <translation>Bei neuen E-Mails:</translation>
    </message>
    <message>
        <source>Display a &amp;message</source>
        <translation>Nachricht an&amp;zeigen</translation>
    </message>
    <message>
        <source>Display a message if new mail is found</source>
        <translation>Eine Nachricht anzeigen, wenn neue E-Mails gefunden werden</translation>
    </message>
    <message>
        <source>Auto &amp;hide after</source>
        <translation>Automatisch &amp;schließen nach</translation>
    </message>
    <message>
        <source>Automaticly hide the message afther 3 seconds</source>
        <translation>Die Nachricht nach 3 Sekunden automatisch schließen</translation>
    </message>
    <message>
        <source>number of seconds to wait before the message window will be closed</source>
        <translation>Anzahl der Sekunden, bis das Nachrichtenfenster geschlossen wird</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>System &amp;beep</source>
        <translation>System&amp;ton</translation>
    </message>
    <message>
        <source>Play some beeps on the system speaker</source>
        <translation>Einige Pieptöne über den Systemlautsprecher ausgeben</translation>
    </message>
    <message>
        <source>&amp;Display mail headers</source>
        <translation>&amp;Kopfzeilen anzeigen</translation>
    </message>
    <message>
        <source>Announce only messages not seen before</source>
        <translation>Nur bisher nicht gesehene Nachrichten melden</translation>
    </message>
    <message>
        <source>Announce only messages that no earlier check has found (where the mail server lists messages by unique id)</source>
        <translation>Nur Nachrichten melden, die keine frühere Abfrage gefunden hat (wo der Mailserver Nachrichten mit eindeutiger Kennung auflistet)</translation>
    </message>
    <message>
        <source>Desktop &amp;notification</source>
        <translation>Desktop-&amp;Benachrichtigung</translation>
    </message>
    <message>
        <source>Tell of new mail also in a notification of the desktop</source>
        <translation>Neue E-Mails auch mit einer Benachrichtigung der Arbeitsumgebung melden</translation>
    </message>
    <message>
        <source>&amp;Play sound</source>
        <translation>K&amp;lang abspielen</translation>
    </message>
    <message>
        <source>Play a wave file</source>
        <translation>Eine Wave-Datei abspielen</translation>
    </message>
    <message>
        <source>Enter the filename of the wavefile to play</source>
        <translation>Dateiname der abzuspielenden Wave-Datei</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Browse for a wave file</source>
        <translation>Eine Wave-Datei auswählen</translation>
    </message>
    <message>
        <source>Start mail &amp;client:</source>
        <translation>E-Mail-&amp;Programm starten:</translation>
    </message>
    <message>
        <source>Start your favorite mail client</source>
        <translation>Ihr E-Mail-Programm starten</translation>
    </message>
    <message>
        <source>Filename of your favorite mail client</source>
        <translation>Dateiname Ihres E-Mail-Programms</translation>
    </message>
    <message>
        <source>Browse for a mail client</source>
        <translation>Ein E-Mail-Programm auswählen</translation>
    </message>
    <message>
        <source>&amp;Icon click action:</source>
        <translation>&amp;Aktion bei Klick auf das Symbol:</translation>
    </message>
    <message>
        <source>What happens when someone double clicks the tray icon</source>
        <translation>Was ein Doppelklick auf das Symbol im Infobereich bewirkt</translation>
    </message>
    <message>
        <source>Action to start when someone double clicks the tray icon</source>
        <translation>Aktion, die ein Doppelklick auf das Symbol im Infobereich auslöst</translation>
    </message>
    <message>
        <source>&amp;Synchronize time</source>
        <translation>Uhrzeit &amp;abgleichen</translation>
    </message>
    <message>
        <source>Enable to synchronize your local time with a timeserver on the internet</source>
        <translation>Einschalten, um die Uhrzeit dieses Rechners mit einem Zeitserver im Internet abzugleichen</translation>
    </message>
    <message>
        <source>&amp;Time server:</source>
        <translation>&amp;Zeitserver:</translation>
    </message>
    <message>
        <source>Hostname of the timeserver to synchronize with</source>
        <translation>Rechnername des Zeitservers für den Abgleich</translation>
    </message>
    <message>
        <source> Interval </source>
        <translation> Intervall </translation>
    </message>
    <message>
        <source>Synchronize every hour or once a day</source>
        <translation>Stündlich oder einmal am Tag abgleichen</translation>
    </message>
    <message>
        <source>H&amp;ourly</source>
        <translation>&amp;Stündlich</translation>
    </message>
    <message>
        <source>&amp;Daily</source>
        <translation>&amp;Täglich</translation>
    </message>
    <message>
        <source>I use a &amp;LAN to connect to the internet</source>
        <translation>Ich verbinde mich über ein &amp;LAN mit dem Internet</translation>
    </message>
    <message>
        <source>Try to reach the internet using the LAN connection</source>
        <translation>Das Internet über die LAN-Verbindung erreichen</translation>
    </message>
    <message>
        <source>I use &amp;RAS to connect to the internet</source>
        <translation>Ich verbinde mich über &amp;RAS mit dem Internet</translation>
    </message>
    <message>
        <source>Select the RAS connections that must be active to reach the internet</source>
        <translation>Die RAS-Verbindungen wählen, die für das Internet aktiv sein müssen</translation>
    </message>
    <message>
        <source>Only check mail and synchronize time when one of the selected RAS connections is active:</source>
        <translation>E-Mails nur prüfen und die Uhrzeit nur abgleichen, wenn eine der gewählten RAS-Verbindungen aktiv ist:</translation>
    </message>
    <message>
        <source>Firewall:</source>
        <translation>Firewall:</translation>
    </message>
    <message>
        <source>If you&apos;re computer connects to the internet using a firewall, ask your local administrators, make sure that tcp-ports 110 (POP3) and 37 (Time) are available and allow bidirectional outgoing connections.</source>
        <translation>Wenn Ihr Rechner über eine Firewall mit dem Internet verbunden ist, fragen Sie Ihre Administratoren und sorgen Sie dafür, dass die TCP-Ports 110 (POP3) und 37 (Time) offen sind und ausgehende Verbindungen in beide Richtungen erlauben.</translation>
    </message>
    <message>
        <source>If you frequently receive network timeout messages you can increase the time Vorlane waits before reporting a network error.</source>
        <translation>Wenn Sie oft Meldungen über Zeitüberschreitungen im Netzwerk erhalten, können Sie die Zeit verlängern, die Vorlane wartet, bevor es einen Netzwerkfehler meldet.</translation>
    </message>
    <message>
        <source>Connect&amp;ion timeout:</source>
        <translation>Verbindungs-&amp;Zeitlimit:</translation>
    </message>
    <message>
        <source>Maximum time to elapse while communication with mail or timeservers</source>
        <translation>Längste Wartezeit bei der Verbindung mit Mail- oder Zeitservern</translation>
    </message>
    <message>
        <source>[sec]</source>
        <translation>[s]</translation>
    </message>
    <message>
        <source>Select this option if you want to log all actions to a file. Use this option to trace problems.</source>
        <translation>Wählen Sie diese Option, um alle Vorgänge in einer Datei zu protokollieren. Damit lassen sich Probleme aufspüren.</translation>
    </message>
    <message>
        <source>&amp;Log to file vorlane.log</source>
        <translation>&amp;In Datei vorlane.log protokollieren</translation>
    </message>
    <message>
        <source>Vorlane can start by itself each time you log in to your desktop, so that it checks your mail without being started by hand.</source>
        <translation>Vorlane kann bei jeder Anmeldung an der Arbeitsumgebung von selbst starten, damit es Ihre E-Mails prüft, ohne dass Sie es von Hand starten.</translation>
    </message>
    <message>
        <source>Start Vorlane when I log in</source>
        <translation>Vorlane bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Add Vorlane to the programs your desktop starts at login</source>
        <translation>Vorlane zu den Programmen hinzufügen, die Ihre Arbeitsumgebung bei der Anmeldung startet</translation>
    </message>
    <message>
        <source>To begin, press New to add your mail server, then OK.</source>
        <translation>Klicken Sie zuerst auf „Neu“, um Ihren Mailserver hinzuzufügen, dann auf „OK“.</translation>
    </message>
    <message>
        <source>Vorlane: Settings</source>
        <translation>Vorlane: Einstellungen</translation>
    </message>
    <message>
        <source>&amp;New mail</source>
        <translation>&amp;Neue E-Mails</translation>
    </message>
    <message>
        <source>&amp;Time synchronization</source>
        <translation>&amp;Uhrzeitabgleich</translation>
    </message>
    <message>
        <source>C&amp;onnection</source>
        <translation>&amp;Verbindung</translation>
    </message>
    <message>
        <source>Ad&amp;vanced</source>
        <translation>&amp;Erweitert</translation>
    </message>
    <message>
        <source>An mailserver entry with this name already exists. Please click &apos;OK&apos; to enter a different name, or click &apos;Cancel&apos; to cancel the new entry.</source>
        <translation>Es gibt bereits einen Mailserver-Eintrag mit diesem Namen. Klicken Sie auf „OK“, um einen anderen Namen einzugeben, oder auf „Abbrechen“, um den neuen Eintrag zu verwerfen.</translation>
    </message>
    <message>
        <source>A mailserver entry needs a name that is not only blanks. Please enter a name.</source>
        <translation>Ein Mailserver-Eintrag braucht einen Namen, der nicht nur aus Leerzeichen besteht. Bitte geben Sie einen Namen ein.</translation>
    </message>
    <message>
        <source>The name of a mailserver entry can not contain a backslash (\). Please enter a different name.</source>
        <translation>Der Name eines Mailserver-Eintrags darf keinen Backslash (\) enthalten. Bitte geben Sie einen anderen Namen ein.</translation>
    </message>
    <message>
        <source>The time synchronization function can not function if no timeserver is entered. Please choose a timeserver.</source>
        <translation>Ohne Zeitserver kann die Uhrzeit nicht abgeglichen werden. Bitte wählen Sie einen Zeitserver.</translation>
    </message>
    <message>
        <source>Senders and subjects</source>
        <translation>Absender und Betreff</translation>
    </message>
    <message>
        <source>Senders only</source>
        <translation>Nur Absender</translation>
    </message>
    <message>
        <source>Only the count</source>
        <translation>Nur die Anzahl</translation>
    </message>
    <message>
        <source>What a notification shows of new mail, for a screen others see</source>
        <translation>Was eine Benachrichtigung von neuen E-Mails zeigt, für einen Bildschirm, den andere sehen</translation>
    </message>
</context>
<context>
    <name>vorlane::TrayStatus</name>
    <message>
        <source>Checking for new mail at: %1</source>
        <translation>Prüfe auf neue E-Mails: %1</translation>
    </message>
    <message>
        <source>Synchronizing time with %1</source>
        <translation>Gleiche die Uhrzeit mit %1 ab</translation>
    </message>
    <message>
        <source>You have %1 new mail messages</source>
        <translation>Sie haben %1 neue Nachrichten</translation>
    </message>
    <message>
        <source>You have %1 new mail message</source>
        <translation>Sie haben %1 neue Nachricht</translation>
    </message>
    <message>
        <source>No new mail</source>
        <translation>Keine neuen E-Mails</translation>
    </message>
    <message>
        <source>Paused: the RAS connection is not active.</source>
        <translation>Angehalten: Die RAS-Verbindung ist nicht aktiv.</translation>
    </message>
    <message>
        <source>No mailbox is set up: open Settings to add one</source>
        <translation>Kein Postfach eingerichtet: In den Einstellungen eines hinzufügen</translation>
    </message>
    <message>
        <source>; retrying &apos;%1&apos; in %2 min</source>
        <translation>; neuer Versuch für &apos;%1&apos; in %2 min</translation>
    </message>
    <message>
        <source>; retrying %1 mailboxes</source>
        <translation>; neue Versuche für %1 Postfächer</translation>
    </message>
    <message>
        <source>Waiting for the network: mail is checked once it is back</source>
        <translation>Warte auf das Netzwerk: E-Mails werden geprüft, sobald es zurück ist</translation>
    </message>
</context>
</TS>
