#!/usr/bin/env python3
"""Address books on CardDAV servers through `festmark --list --file https://NAME@server/`:
real Radicale and Xandikos servers from Debian's packages on 127.0.0.1 with random ports,
found from the base address, every address book read, changes and removals followed with
small transfers (counted by a proxy between the two), the cache used when the server is
gone, and the failures a user meets: a wrong password, an untrusted certificate, a server
that hangs, one that never ends its answer, XML built to explode, a redirect to another
host, plain http to another machine.
Usage: carddav_check.py FESTMARK servers|hostile|tls|window|keyring|radicale (keyring: under
dbus-run-session, with GNOME Keyring; window: the window's start
while a server hangs, on an X server of its own; radicale: Radicale alone, for festmark.exe
under wine, with FESTMARK_RUNNER=wine). Exits 77 (skipped) where radicale,
xandikos or openssl is missing."""
import http.server
import os
import resource
import shutil
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import base64

FESTMARK = sys.argv[1]
MODE = sys.argv[2]
TODAY = "14.03.2026"
failures = []
urlopen_context = None  # the test's own requests over https


def check(name, condition, detail=""):
    print(("ok   " if condition else "FAIL ") + name + ("" if condition else ": " + detail))
    if not condition:
        failures.append(name)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        try:
            socket.create_connection(("127.0.0.1", port), 0.2).close()
            return True
        except OSError:
            time.sleep(0.1)
    return False


def card(uid, name, *lines):
    family, _, given = name.partition(" ")
    body = ["BEGIN:VCARD", "VERSION:3.0", f"UID:{uid}", f"N:{given};{family};;;",
            f"FN:{name}", *lines, "END:VCARD"]
    return ("\r\n".join(body) + "\r\n").encode()


def dav(method, url, user, password, body=None, content_type="text/vcard"):
    request = urllib.request.Request(url, data=body, method=method)
    if user:
        token = base64.b64encode(f"{user}:{password}".encode()).decode()
        request.add_header("Authorization", "Basic " + token)
    if body is not None:
        request.add_header("Content-Type", content_type)
    with urllib.request.urlopen(request, timeout=10, context=urlopen_context) as answer:
        return answer.status


def make_book(base, user, password, path, name):
    mkcol = ('<?xml version="1.0"?><D:mkcol xmlns:D="DAV:" '
             'xmlns:C="urn:ietf:params:xml:ns:carddav"><D:set><D:prop><D:resourcetype>'
             f'<D:collection/><C:addressbook/></D:resourcetype><D:displayname>{name}'
             '</D:displayname></D:prop></D:set></D:mkcol>').encode()
    dav("MKCOL", base + path, user, password, mkcol, "application/xml")


class Proxy:
    """Forwards 127.0.0.1:port to a server and counts the bytes that come back; `cut` makes
    it refuse, as a server that is gone."""

    def __init__(self, target):
        self.target, self.received, self.cut = target, 0, False
        self.server = socket.socket()
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(16)
        self.port = self.server.getsockname()[1]
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            client, _ = self.server.accept()
            if self.cut:
                client.close()
                continue
            upstream = socket.create_connection(("127.0.0.1", self.target))
            threading.Thread(target=self.pipe, args=(client, upstream, False), daemon=True).start()
            threading.Thread(target=self.pipe, args=(upstream, client, True), daemon=True).start()

    def pipe(self, source, sink, count):
        try:
            while data := source.recv(65536):
                if count:
                    self.received += len(data)
                sink.sendall(data)
        except OSError:
            pass
        finally:
            for s in (source, sink):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass


def festmark(home, *args, password="geheim", timeout=60, extra_env=None):
    env = dict(os.environ, **(extra_env or {}), HOME=home, XDG_CONFIG_HOME=home + "/config",
               XDG_CACHE_HOME=home + "/cache", LANG="de_DE.UTF-8")
    env.pop("FESTMARK_PASSWORD", None)
    if password is not None:
        env["FESTMARK_PASSWORD"] = password
    started = time.monotonic()
    runner = os.environ.get("FESTMARK_RUNNER", "").split()
    run = subprocess.run([*runner, FESTMARK, "--list", "--date", TODAY, "--ahead", "30", *args],
                         env=env, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                         timeout=timeout)
    return run.returncode, run.stdout, run.stderr, time.monotonic() - started


def rows(out):
    return sorted(line for line in out.splitlines()[1:] if line)


def cache_files(home):
    folder = home + "/cache/festmark"
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def read_cache(home):
    return b"".join(open(home + "/cache/festmark/" + f, "rb").read() for f in cache_files(home))


CARDS_PRIVAT = [
    card("anna", "Alt Anna", "BDAY:1976-03-14"),
    card("bert", "Berg Bert", "BDAY:--0320"),
    card("cora", "Cyan Cora", "item1.X-ABDATE:2001-03-25", "item1.X-ABLabel:_$!<Anniversary>!$_"),
]
CARDS_ARBEIT = [card(f"w{i}", f"Werk Kollege{i}", f"BDAY:19{60 + i % 40}-03-{10 + i % 20:02}",
                     "NOTE:" + "x" * 200) for i in range(300)]


class Servers:
    """A folder and the server processes of one check, both gone when it ends."""

    def __init__(self, prefix):
        self.work = tempfile.mkdtemp(prefix=prefix)
        self.processes = []

    def __enter__(self):
        return self

    def __exit__(self, *_):
        for p in self.processes:
            p.terminate()
            p.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def start_radicale(work, processes, tls=""):
    """Radicale with a password account and two address books; its port. `tls`: the server's
    lines of Radicale's configuration for https."""
    radicale_port = free_port()
    with open(work + "/users", "w") as users:
        users.write("anna:geheim\n")
    with open(work + "/radicale.conf", "w") as conf:
        conf.write(f"[server]\nhosts = 127.0.0.1:{radicale_port}\n{tls}[auth]\ntype = htpasswd\n"
                   f"htpasswd_filename = {work}/users\nhtpasswd_encryption = plain\n"
                   f"[storage]\nfilesystem_folder = {work}/radicale\n[rights]\n"
                   "type = owner_only\n[logging]\nlevel = error\n")
    processes.append(subprocess.Popen(["radicale", "--config", work + "/radicale.conf"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    if not wait_for_port(radicale_port):
        raise RuntimeError("radicale did not start")
    radicale = f"{'https' if tls else 'http'}://127.0.0.1:{radicale_port}"
    make_book(radicale, "anna", "geheim", "/anna/privat/", "Privat")
    make_book(radicale, "anna", "geheim", "/anna/arbeit/", "Arbeit")
    for i, c in enumerate(CARDS_PRIVAT):
        dav("PUT", f"{radicale}/anna/privat/p{i}.vcf", "anna", "geheim", c)
    for i, c in enumerate(CARDS_ARBEIT):
        dav("PUT", f"{radicale}/anna/arbeit/w{i}.vcf", "anna", "geheim", c)
    return radicale_port


def tls():
    """Radicale over https with a certificate of the test's own authority: trusted through
    SSL_CERT_FILE, refused without it."""
    with Servers("festmark-tls-") as running:
        work, processes = running.work, running.processes
        pem = work + "/pem"
        os.makedirs(pem)
        openssl = ["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-days", "2"]
        subprocess.run([*openssl, "-x509", "-subj", "/CN=Festmark Test CA",
                        "-keyout", pem + "/ca.key", "-out", pem + "/ca.pem"],
                       check=True, capture_output=True)
        subprocess.run([*openssl, "-subj", "/CN=127.0.0.1", "-keyout", pem + "/server.key",
                        "-out", pem + "/server.csr"], check=True, capture_output=True)
        with open(pem + "/ext", "w") as ext:
            ext.write("subjectAltName=IP:127.0.0.1\n")
        subprocess.run(["openssl", "x509", "-req", "-in", pem + "/server.csr", "-CA",
                        pem + "/ca.pem", "-CAkey", pem + "/ca.key", "-CAcreateserial", "-days",
                        "2", "-extfile", pem + "/ext", "-out", pem + "/server.pem"],
                       check=True, capture_output=True)
        # The test's own requests trust the same authority.
        import ssl
        global urlopen_context
        urlopen_context = ssl.create_default_context(cafile=pem + "/ca.pem")
        port = start_radicale(work, processes,
                              f"ssl = True\ncertificate = {pem}/server.pem\n"
                              f"key = {pem}/server.key\n")
        source = f"https://anna@127.0.0.1:{port}/"
        home = tempfile.mkdtemp(dir=work)
        status, out, err, _ = festmark(home, "--file", source)
        check("https with an authority nobody trusts: refused, naming the certificate",
              status == 1 and "Zertifikat" in err, err)
        status, out, err, _ = festmark(home, "--file", source,
                                       extra_env={"SSL_CERT_FILE": pem + "/ca.pem"})
        check("https with the test's own authority trusted through SSL_CERT_FILE",
              status == 0 and any("Alt Anna wird 50" in r for r in rows(out)), err)
    return 0


def radicale_only():
    """Both books of Radicale's account, and a change followed: for festmark.exe under wine."""
    with Servers("festmark-carddav-") as running:
        work, processes = running.work, running.processes
        port = start_radicale(work, processes)
        home = tempfile.mkdtemp(dir=work)
        source = f"http://anna@127.0.0.1:{port}/"
        status, out, err, _ = festmark(home, "--file", source)
        check("radicale: both address books found from the base address",
              status == 0 and any("Alt Anna wird 50 Jahre alt!" in r for r in rows(out)) and
              any("Cyan Cora" in r and "verheiratet" in r for r in rows(out)) and
              len(rows(out)) > 250, f"status {status}, {len(rows(out))} rows: {err}")
        dav("DELETE", f"http://127.0.0.1:{port}/anna/privat/p0.vcf", "anna", "geheim")
        status, out, err, _ = festmark(home, "--file", source)
        check("radicale: a removed card loses its rows",
              status == 0 and not any("Alt Anna" in r for r in rows(out)), out + err)
    return 0


def servers():
    with Servers("festmark-carddav-") as running:
        work, processes = running.work, running.processes
        radicale_port = start_radicale(work, processes)
        # Xandikos has no accounts of its own (a web server in front checks them): its
        # address books answer whoever asks.
        xandikos_port = free_port()
        processes.append(subprocess.Popen(
            ["xandikos", "--defaults", "-d", work + "/xandikos", "-l", "127.0.0.1",
             "-p", str(xandikos_port)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        if not wait_for_port(xandikos_port):
            print("xandikos did not start")
            return 1

        radicale = f"http://127.0.0.1:{radicale_port}"
        xandikos = f"http://127.0.0.1:{xandikos_port}"
        make_book(xandikos, None, None, "/user/contacts/arbeit/", "Arbeit")
        for i, c in enumerate(CARDS_PRIVAT):
            dav("PUT", f"{xandikos}/user/contacts/addressbook/p{i}.vcf", None, None, c)
        for i, c in enumerate(CARDS_ARBEIT[:20]):
            dav("PUT", f"{xandikos}/user/contacts/arbeit/w{i}.vcf", None, None, c)

        # The same cards as a file: the rows a server's cards must give.
        with open(work + "/privat.vcf", "wb") as f:
            f.write(b"".join(CARDS_PRIVAT))
        with open(work + "/alle.vcf", "wb") as f:
            f.write(b"".join(CARDS_PRIVAT + CARDS_ARBEIT))
        home = tempfile.mkdtemp(dir=work)
        _, file_out, _, _ = festmark(home, "--file", work + "/alle.vcf")

        proxy = Proxy(radicale_port)
        source = f"http://anna@127.0.0.1:{proxy.port}/"
        status, out, err, _ = festmark(home, "--file", source)
        first = proxy.received
        check("radicale: both address books found from the base address, as the file's rows",
              status == 0 and rows(out) == rows(file_out) and len(rows(out)) > 250,
              f"status {status}, {len(rows(out))} rows against {len(rows(file_out))}: {err}")
        check("radicale: the wedding of an Apple label and the birthday without a year",
              any("Cyan Cora" in r and "verheiratet" in r for r in rows(out)) and
              any("Berg Bert hat Geburtstag" in r for r in rows(out)), out)

        # A changed and a removed card.
        dav("PUT", f"{radicale}/anna/privat/p0.vcf", "anna", "geheim",
            card("anna", "Alt Anna", "BDAY:1986-03-15"))
        dav("DELETE", f"{radicale}/anna/privat/p1.vcf", "anna", "geheim")
        before = proxy.received
        status, out, err, _ = festmark(home, "--file", source)
        second = proxy.received - before
        check("radicale: a changed card replaces its rows, a removed one loses them",
              status == 0 and any("Alt Anna wird 40 Jahre alt" in r for r in rows(out)) and
              not any("Alt Anna wird 50" in r for r in rows(out)) and
              not any("Berg Bert" in r for r in rows(out)), out + err)
        check("radicale: the second read transfers only what changed",
              second * 5 < first, f"first {first} bytes, second {second}")
        print(f"     bytes: first read {first}, second read {second}")

        # The server gone: the cache, told; no cache and no server: an error.
        proxy.cut = True
        status, out, err, _ = festmark(home, "--file", source)
        check("offline: the cached rows, a note naming the address book, status 0",
              status == 0 and any("Alt Anna wird 40" in r for r in rows(out)) and
              "nicht erreichbar" in err and f"127.0.0.1:{proxy.port}" in err and
              "Stand vom" in err, f"status {status}: {err}")
        status, out, err, _ = festmark(tempfile.mkdtemp(dir=work), "--file", source)
        check("offline without a cache: an error, status 1",
              status == 1 and "nicht erreichbar" in err and "noch nie" in err, err)
        proxy.cut = False

        # A wrong password: said, status 1, the cache as it was.
        kept = read_cache(home)
        status, out, err, _ = festmark(home, "--file", source, password="falsch")
        check("wrong password: said in German, status 1, the cache untouched",
              status == 1 and "Benutzername oder Passwort falsch" in err and
              read_cache(home) == kept, f"status {status}: {err}")
        check("the cache is the user's alone to read",
              all(os.stat(home + "/cache/festmark/" + f).st_mode & 0o777 == 0o600
                  for f in cache_files(home)) and cache_files(home), str(cache_files(home)))
        check("the password is in no file Festmark wrote",
              not any(b"geheim" in open(os.path.join(d, f), "rb").read()
                      for d, _, fs in os.walk(home) for f in fs))

        # A whole book removed on the server: the account's books are looked for anew.
        dav("DELETE", f"{radicale}/anna/arbeit/", "anna", "geheim")
        status, out, err, _ = festmark(home, "--file", source)
        check("radicale: a removed address book loses its rows, the other stays",
              status == 0 and not any("Kollege" in r for r in rows(out)) and
              any("Alt Anna wird 40" in r for r in rows(out)), out + err)

        # Xandikos: its home holds two address books.
        xhome = tempfile.mkdtemp(dir=work)
        _, xfile_out, _, _ = festmark(xhome, "--file", work + "/privat.vcf")
        status, out, err, _ = festmark(xhome, "--file", f"http://user@127.0.0.1:{xandikos_port}/")
        check("xandikos: both address books found from the base address",
              status == 0 and set(rows(xfile_out)) <= set(rows(out)) and
              any("Kollege19" in r for r in rows(out)) and
              not any("Kollege20 " in r for r in rows(out)), f"status {status}: {out}{err}")
        dav("DELETE", f"{xandikos}/user/contacts/addressbook/p0.vcf", None, None)
        dav("PUT", f"{xandikos}/user/contacts/arbeit/neu.vcf", None, None,
            card("neu", "Neu Nora", "BDAY:2016-03-20"))
        status, out, err, _ = festmark(xhome, "--file", f"http://user@127.0.0.1:{xandikos_port}/")
        check("xandikos: a new card and a removed one followed",
              status == 0 and any("Neu Nora wird 10" in r for r in rows(out)) and
              not any("Alt Anna" in r for r in rows(out)), out + err)
        # One address book given by its own address.
        status, out, err, _ = festmark(
            tempfile.mkdtemp(dir=work), "--file",
            f"http://user@127.0.0.1:{xandikos_port}/user/contacts/arbeit/")
        check("xandikos: one address book by its collection's address",
              status == 0 and any("Neu Nora" in r for r in rows(out)) and
              not any("Cyan Cora" in r for r in rows(out)), out + err)
    return 0


class Hostile(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def hostile_handler(kind, seen):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_PROPFIND(self):
            seen.append(self.headers.get("Authorization"))
            length = int(self.headers.get("Content-Length", 0))
            self.rfile.read(length)
            if kind == "hang":
                time.sleep(60)
            elif kind == "endless":
                self.send_response(207)
                self.send_header("Content-Type", "application/xml")
                self.end_headers()
                self.wfile.write(b'<?xml version="1.0"?><d:multistatus xmlns:d="DAV:">')
                try:
                    while True:
                        self.wfile.write(b"<d:response><d:href>/x</d:href></d:response>" * 1000)
                except OSError:
                    pass
            elif kind == "bomb":
                entities = '<!ENTITY a "aaaaaaaaaa">' + "".join(
                    f'<!ENTITY {chr(98 + i)} "' + f"&{chr(97 + i)};" * 10 + '">'
                    for i in range(9))
                body = (f'<?xml version="1.0"?><!DOCTYPE d:multistatus [{entities}]>'
                        '<d:multistatus xmlns:d="DAV:"><d:response><d:href>&j;</d:href>'
                        '</d:response></d:multistatus>').encode()
                self.send_response(207)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            elif kind.startswith("redirect"):
                self.send_response(301)
                self.send_header("Location", kind.split(" ", 1)[1])
                self.send_header("Content-Length", "0")
                self.end_headers()
    return Handler


def start_hostile(kind, host="127.0.0.1", context=None):
    seen = []
    server = Hostile((host, 0), hostile_handler(kind, seen))
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, seen


def hostile():
    work = tempfile.mkdtemp(prefix="festmark-hostile-")
    try:
        home = tempfile.mkdtemp(dir=work)
        server, _ = start_hostile("hang")
        status, _, err, took = festmark(home, "--timeout", "2", "--file",
                                        f"http://anna@127.0.0.1:{server.server_port}/")
        check("a server that never answers is given up within the time limit",
              status == 1 and "nicht erreichbar" in err and took < 8, f"{took:.1f} s: {err}")

        server, _ = start_hostile("endless")
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        status, _, err, took = festmark(home, "--timeout", "5", "--file",
                                        f"http://anna@127.0.0.1:{server.server_port}/")
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        print(f"     endless answer: {took:.1f} s, peak {peak // 1024} MB")
        # Under AddressSanitizer the peak is its quarantine's, not the program's.
        sanitized = "libasan" in subprocess.run(["ldd", FESTMARK], capture_output=True,
                                                text=True).stdout
        check("an endless answer is given up within the limit, memory bounded",
              status == 1 and took < 12 and (sanitized or peak < 300 * 1024),
              f"status {status}, {took:.1f} s, peak {peak // 1024} MB (before {before // 1024}): "
              + err)

        server, _ = start_hostile("bomb")
        status, _, err, took = festmark(home, "--file",
                                        f"http://anna@127.0.0.1:{server.server_port}/")
        check("XML built to explode is refused", status == 1 and "WebDAV" in err and took < 5,
              err)

        target, target_seen = start_hostile("hang", host="127.0.0.2")
        server, seen = start_hostile(f"redirect http://127.0.0.2:{target.server_port}/")
        status, _, err, _ = festmark(home, "--file",
                                     f"http://anna@127.0.0.1:{server.server_port}/")
        check("a redirect to another host is refused and never carries the password",
              status == 1 and "anderen Server" in err and target_seen == [], err)

        status, _, err, took = festmark(home, "--file", "http://anna@192.0.2.1/")
        check("plain http to another machine is refused before anything is sent",
              status == 1 and "unverschlüsselt" in err and took < 5, err)
        status, _, err, _ = festmark(home, "--file", "https://anna:geheim@127.0.0.1/")
        check("a password in the address is refused", status == 1 and "Passwort" in err, err)

        # A self-signed certificate nobody trusts.
        import ssl
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days",
                        "2", "-subj", "/CN=127.0.0.1", "-keyout", work + "/key.pem", "-out",
                        work + "/cert.pem"], check=True, capture_output=True)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(work + "/cert.pem", work + "/key.pem")
        server, seen = start_hostile("hang", context=context)
        status, _, err, _ = festmark(home, "--file",
                                     f"https://anna@127.0.0.1:{server.server_port}/")
        check("an untrusted certificate is refused, named, and gets no password",
              status == 1 and "Zertifikat" in err and seen == [], err)
        check("nothing was cached from a hostile server", cache_files(home) == [],
              str(cache_files(home)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


def keyring():
    """The password typed at the terminal (not shown), kept in a real keyring (GNOME Keyring's
    Secret Service on this script's private session bus) and taken from it the next time."""
    import pty
    with Servers("festmark-keyring-") as running:
        work, processes = running.work, running.processes
        os.environ.update(HOME=work, XDG_DATA_HOME=work + "/data", XDG_CONFIG_HOME=work + "/cfg",
                          XDG_CACHE_HOME=work + "/cache")
        started = subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"],
                                 input=b"entsperren", capture_output=True, check=True)
        for line in started.stdout.decode().splitlines():
            name, _, value = line.partition("=")
            os.environ[name] = value
        port = start_radicale(work, processes)
        command = [FESTMARK, "--list", "--date", TODAY, "--file", f"http://anna@127.0.0.1:{port}/"]
        os.environ.pop("FESTMARK_PASSWORD", None)
        pid, terminal = pty.fork()
        if pid == 0:
            os.execv(FESTMARK, command)
        import select
        typed = b""
        answered = False
        deadline = time.monotonic() + 60
        # What the program writes to its terminal, answering the question once; a program
        # that never asks or never ends fails the check instead of holding the test.
        while time.monotonic() < deadline:
            if not select.select([terminal], [], [], 1)[0]:
                continue
            try:
                piece = os.read(terminal, 65536)
            except OSError:
                break
            if not piece:
                break
            typed += piece
            if not answered and b"Passwort" in typed:
                os.write(terminal, b"geheim\n")
                answered = True
        else:
            os.kill(pid, 9)
        _, status = os.waitpid(pid, 0)
        check("the password asked at the terminal, its typing not shown",
              status == 0 and b"Alt Anna wird 50" in typed and b"geheim" not in typed,
              typed.decode(errors="replace")[-300:])
        again = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True)
        check("the next time the keyring's password, without asking",
              again.returncode == 0 and "Alt Anna wird 50" in again.stdout and
              "Passwort" not in again.stderr, again.stderr)
    return 0


def window_start(display, work, sources):
    """Seconds until the window of a `festmark` with these further sources is on the screen."""
    config = os.path.join(work, f"config{len(os.listdir(work))}")
    os.makedirs(os.path.join(config, "Orvanta"))
    with open(os.path.join(config, "Orvanta", "Festmark.conf"), "w") as conf:
        listed = ", ".join(f'"{source}"' for source in sources)
        conf.write(f"[Settings]\nFilePath={work}/liste.txt\nauto=0\n"
                   + (f"Sources={listed}\n" if sources else ""))
    env = dict(os.environ, DISPLAY=display, HOME=work, XDG_CONFIG_HOME=config,
               XDG_CACHE_HOME=config + "/cache", XDG_RUNTIME_DIR=work,
               FESTMARK_PASSWORD="geheim")
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    started = time.monotonic()
    program = subprocess.Popen([FESTMARK], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                        "^Festmark [0-9.]+$"], env=env, capture_output=True, timeout=60,
                       check=True)
        shown = time.monotonic() - started
    finally:
        program.terminate()
        ending = time.monotonic()
        program.wait(timeout=30)
    return shown, time.monotonic() - ending


def window():
    """The window comes within its usual time while an address book's server never answers."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from xdisplay import start_display

    def skip(why):
        print("skipped: " + why)
        sys.exit(77)
    xvfb, display = start_display(skip)
    work = tempfile.mkdtemp(prefix="festmark-window-")
    try:
        with open(work + "/liste.txt", "w") as dates:
            dates.write("14.03.1976 Anna wird # alt\n")
        server, _ = start_hostile("hang")
        hung = f"http://anna@127.0.0.1:{server.server_port}/"
        usual = min(window_start(display, work, []) for _ in range(2))
        waiting = min(window_start(display, work, [hung]) for _ in range(2))
        print(f"     window: {usual[0]:.2f} s alone, {waiting[0]:.2f} s with a server that hangs;"
              f" its end {waiting[1]:.2f} s")
        check("the window does not wait for a server that never answers",
              waiting[0] < usual[0] * 1.5 + 0.5, f"{waiting[0]:.2f} s against {usual[0]:.2f} s")
        check("nor does its end", waiting[1] < usual[1] + 1, f"{waiting[1]:.2f} s")
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    needed = {"servers": ["radicale", "xandikos"], "radicale": ["radicale"],
              "hostile": ["openssl"], "window": ["xdotool"],
              "keyring": ["radicale", "gnome-keyring-daemon"],
              "tls": ["radicale", "openssl"]}[MODE]
    if any(shutil.which(tool) is None for tool in needed):
        print("skipped: " + ", ".join(needed) + " needed")
        sys.exit(77)
    result = {"servers": servers, "radicale": radicale_only, "hostile": hostile,
              "window": window, "keyring": keyring, "tls": tls}[MODE]()
    sys.exit(1 if result or failures else 0)
