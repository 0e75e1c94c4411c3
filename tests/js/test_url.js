// QUrl: parsing and printing of http, file and mailto URLs, decoded and encoded components, query
// items through Qt 5's QUrlQuery, formatting options, delimiters and data streams.

function str(ba) {
    var s = "";
    for (var i = 0; i < ba.size(); ++i) s += String.fromCharCode(ba.at(i) & 0xff);
    return s;
}
function bytes(text) { return new QByteArray(text); }
function mismatch(name, lines) {
    return "QUrl::" + name + "(): could not find a function match; candidates are:\n" +
        lines.map(function(l) { return name + "(" + l + ")"; }).join("\n");
}

test("an http URL with encoded characters, taken apart", function() {
    var u = new QUrl("http://us%40er:p%3Aw@www.example.com:8080/a%20b/c%25d?x=1&y=a%26b&x=2#fr%20ag");
    eq(u.isValid(), true);
    eq(u.scheme(), "http");
    eq(u.userName(), "us@er");
    eq(u.password(), "p:w");
    eq(u.userInfo(), "us@er:p:w");
    eq(u.host(), "www.example.com");
    eq(u.port(), 8080);
    eq(u.authority(), "us@er:p:w@www.example.com:8080", "decoded as Qt 4.4 gave it");
    eq(u.path(), "/a b/c%d");
    eq(u.fragment(), "fr ag");
    eq(u.hasQuery(), true);
    eq(u.hasFragment(), true);
    eq(str(u.encodedUserName()), "us%40er");
    eq(str(u.encodedPassword()), "p%3Aw");
    eq(str(u.encodedPath()), "/a%20b/c%25d");
    eq(str(u.encodedQuery()), "x=1&y=a%26b&x=2");
    eq(str(u.encodedFragment()), "fr%20ag");
    eq(str(u.toEncoded()), "http://us%40er:p%3Aw@www.example.com:8080/a%20b/c%25d?x=1&y=a%26b&x=2#fr%20ag");
    eq(u.toString(), "http://us%40er:p%3Aw@www.example.com:8080/a b/c%25d?x=1&y=a%26b&x=2#fr ag");
    eq(u.queryItemValue("y"), "a&b");
    eq(u.queryItemValue("x"), "1", "the first of two");
    eq(u.allQueryItemValues("x").join(","), "1,2");
    eq(u.hasQueryItem("y"), true);
    eq(u.hasQueryItem("z"), false);
    eq(u.queryItems().length, 3);
    eq(str(u.encodedQueryItemValue(bytes("y"))), "a%26b");
    eq(u.allEncodedQueryItemValues(bytes("x")).map(str).join(","), "1,2");
    eq(u.hasEncodedQueryItem(bytes("x")), true);
    eq(new QUrl("http://[::1]:81/").authority(), "[::1]:81");
    eq(new QUrl("http://h/").port(99), 99);
    throws(function() { u.port(1, 2); }, mismatch("port", ["", "int defaultPort"]));
});

test("file and mailto URLs", function() {
    var f = QUrl.fromLocalFile("/tmp/a b#c%.txt");
    eq(f.scheme(), "file");
    eq(str(f.toEncoded()), "file:///tmp/a%20b%23c%25.txt");
    eq(f.toLocalFile(), "/tmp/a b#c%.txt");
    eq(f.path(), "/tmp/a b#c%.txt");
    eq(f.isRelative(), false);
    eq(new QUrl("file:///tmp/x").toString(QUrl.FormattingOptions(0x200)), "file:///tmp/x",
       "Qt 5's PreferLocalFile bit is not an option here");
    var m = new QUrl("mailto:J%C3%B6rg.x@example.com?subject=Hi%20there&cc=a%40b");
    eq(m.scheme(), "mailto");
    eq(m.path(), "J\u00f6rg.x@example.com");
    eq(m.host(), "");
    eq(m.queryItemValue("subject"), "Hi there");
    eq(m.queryItemValue("cc"), "a@b");
    eq(str(m.toEncoded()), "mailto:J%C3%B6rg.x@example.com?subject=Hi%20there&cc=a%40b");
    eq(m.toString(), "mailto:J\u00f6rg.x@example.com?subject=Hi there&cc=a%40b");
});

test("decoded setters take '%' as itself; encoded ones are not encoded twice", function() {
    var u = new QUrl("http://h/");
    u.setPath("/100%25 x");
    eq(u.path(), "/100%25 x");
    eq(str(u.encodedPath()), "/100%2525%20x");
    u.setEncodedPath(bytes("/a%20b%2Fc"));
    eq(str(u.encodedPath()), "/a%20b%2Fc");
    eq(u.path(), "/a b/c");
    u.setEncodedPath(QByteArray.fromHex(bytes("2fff")));
    eq(str(u.encodedPath()), "/%FF", "a byte that is no UTF-8 stays itself");
    u.setFragment("a%b#c");
    eq(str(u.encodedFragment()), "a%25b%23c");
    u.setEncodedFragment(bytes("x%20y"));
    eq(u.fragment(), "x y");
    u.setUserName("a:b@c");
    u.setPassword("x%y");
    eq(u.userInfo(), "a:b@c:x%y");
    eq(str(u.encodedUserName()), "a%3Ab%40c");
    u.setEncodedUserName(bytes("n%40m"));
    u.setEncodedPassword(bytes("p%25"));
    eq(u.userName(), "n@m");
    eq(u.password(), "p%");
    u.setHost("B\u00fccher.de");
    eq(str(u.encodedHost()), "xn--bcher-kva.de");
    u.setEncodedHost(bytes("xn--bcher-kva.de"));
    eq(u.host(), "b\u00fccher.de");
    u.setEncodedQuery(bytes("a=%31&b"));
    eq(u.queryItemValue("a"), "1");
    u.setEncodedUrl(bytes("http://x/%7E%zz"));
    eq(str(u.toEncoded()), "http://x/~%25zz");
    u.setEncodedUrl(bytes("http://x/%zz"), QUrl.StrictMode);
    eq(u.isValid(), false);
    u.setUrl("ftp://a/b c");
    eq(str(u.toEncoded()), "ftp://a/b%20c");
    u.setAuthority("us%40er:pw@host:81");
    eq(u.userName(), "us@er");
    eq(u.port(), 81);
    u.setUserInfo("me:secret");
    eq(u.password(), "secret");
    u.setScheme("https");
    u.setPort(8443);
    eq(str(u.toEncoded()), "https://me:secret@host:8443/b%20c");
});

test("query items", function() {
    var u = new QUrl("http://h/p");
    eq(u.queryItems().length, 0, "no query: no items");
    u.addQueryItem("k&=%", "50%25 v");
    eq(str(u.encodedQuery()), "k%26%3D%25=50%2525%20v");
    eq(u.queryItemValue("k&=%"), "50%25 v");
    u.addEncodedQueryItem(bytes("e%26x"), bytes("v%3D"));
    eq(u.queryItemValue("e&x"), "v=");
    eq(str(u.encodedQueryItemValue(bytes("e%26x"))), "v%3D");
    var v = new QUrl("http://other/");
    v.setQueryItems(u.queryItems());
    eq(str(v.encodedQuery()), str(u.encodedQuery()), "items copy from one URL to another");
    var w = new QUrl("http://other/");
    w.setEncodedQueryItems(u.encodedQueryItems());
    eq(str(w.encodedQuery()), str(u.encodedQuery()));
    w.setQueryItems([["a", "b"]]);
    eq(str(w.encodedQuery()), "=", "an Array is no pair: one empty item");
    eq(w.queryItems().length, 1);
    eq(w.hasQueryItem(""), true);
    var r = new QUrl("http://h/?a=1&b=2&a=3&a=4");
    r.removeQueryItem("a");
    eq(str(r.encodedQuery()), "b=2&a=3&a=4");
    r.removeAllQueryItems("a");
    eq(str(r.encodedQuery()), "b=2");
    r.addQueryItem("c", "");
    eq(str(r.encodedQuery()), "b=2&c=");
    r.removeEncodedQueryItem(bytes("b"));
    r.removeAllEncodedQueryItems(bytes("c"));
    eq(r.hasQuery(), false);
});

test("query delimiters: only '=' and '&' are kept", function() {
    var u = new QUrl("http://h/?a=1");
    eq(u.queryPairDelimiter(), 38);
    eq(u.queryValueDelimiter(), 61);
    u.setQueryDelimiters(61, 38);
    throws(function() { u.setQueryDelimiters(58, 59); },
           "QUrl::setQueryDelimiters(): a Qt 5 URL keeps only '=' and '&' as query delimiters",
           "Error");
    eq(str(u.toEncoded()), "http://h/?a=1");
});

test("formatting options", function() {
    var u = new QUrl("http://user:pw@h:81/dir/?q=1#f");
    eq(u.toString(3), u.toString(), "a plain number gives no options");
    eq(u.toString(QUrl.RemoveScheme), "//user:pw@h:81/dir/?q=1#f");
    eq(u.toString(new QUrl.FormattingOptions(QUrl.RemoveQuery, QUrl.RemoveFragment)),
       "http://user:pw@h:81/dir/");
    eq(u.toString(QUrl.RemovePassword), "http://user@h:81/dir/?q=1#f");
    eq(u.toString(QUrl.RemoveAuthority), "http:/dir/?q=1#f");
    eq(str(u.toEncoded(QUrl.RemoveUserInfo)), "http://h:81/dir/?q=1#f");
    eq(new QUrl("http://h/a/").toString(QUrl.StripTrailingSlash), "http://h/a");
    eq(QUrl.StripTrailingSlash.valueOf(), 0x10000);
    eq(new QUrl("http://h/a/").toString(new QUrl.FormattingOptions(0x400)), "http://h/a/",
       "Qt 5's own StripTrailingSlash bit is dropped");
    eq(new QUrl.FormattingOptions(0).toString(), "None");
    eq(new QUrl.FormattingOptions(QUrl.RemoveAuthority).toString(),
       "None,RemovePassword,RemoveUserInfo,RemovePort,RemoveAuthority");
    throws(function() { QUrl.FormattingOption(3); }, "FormattingOption(): invalid enum value (3)");
    throws(function() { QUrl.ParsingMode(2); }, "ParsingMode(): invalid enum value (2)");
    throws(function() { new QUrl.FormattingOptions(QUrl.RemovePath, 1); },
           "FormattingOptions(): argument 1 is not of type FormattingOption", "TypeError");
});

test("construction, copies, comparison and static functions", function() {
    var e = new QUrl();
    eq(e.isEmpty(), true);
    eq(e.toString(), "");
    var a = new QUrl("http://h/a");
    var c = new QUrl(a);
    c.setPath("/b");
    eq(a.path(), "/a", "a copy is independent");
    eq(new QUrl("http://h/a%zz", 1).isValid(), true, "a plain number parses tolerantly");
    eq(new QUrl("http://h/a%zz", QUrl.StrictMode).isValid(), false);
    ok(new QUrl("http://h/a%zz", QUrl.StrictMode).errorString().length > 0);
    eq(a.equals(new QUrl("http://h/a")), true);
    eq(a.equals("http://h/a"), false, "a String is no URL");
    eq(a.operator_less(c), true);
    eq(new QUrl("http://h/").isParentOf(a), true);
    eq(a.resolved(new QUrl("../x?y")).toString(), "http://h/x?y");
    eq(new QUrl("rel/path").isRelative(), true);
    a.clear();
    eq(a.isEmpty(), true);
    throws(function() { new QUrl(5); },
           mismatch("QUrl", ["", "String url", "String url, ParsingMode mode", "QUrl copy"]));
    throws(function() { QUrl.prototype.isEmpty.call({}); },
           "QUrl.isEmpty(): this object is not a QUrl", "TypeError");
    var f = QUrl.fromEncoded(bytes("http://h/%7Ex"));
    eq(f.path(), "/~x");
    eq(QUrl.fromEncoded(QByteArray.fromHex(bytes("687474703a2f2f682fff")), QUrl.TolerantMode).toString(),
       "http://h/%FF");
    eq(str(QUrl.toAce("b\u00fccher.de")), "xn--bcher-kva.de");
    eq(QUrl.fromAce(bytes("xn--bcher-kva.de")), "b\u00fccher.de");
    eq(str(QUrl.toPercentEncoding("a b/c")), "a%20b%2Fc");
    eq(str(QUrl.toPercentEncoding("a b/c", bytes("/"))), "a%20b/c");
    eq(str(QUrl.toPercentEncoding("a b/c", bytes("/"), bytes("a"))), "%61%20b/c");
    throws(function() { QUrl.toPercentEncoding("a", bytes(""), bytes(""), 1); },
           mismatch("toPercentEncoding", ["String arg__1, QByteArray exclude, QByteArray include"]));
    eq(QUrl.fromPercentEncoding(bytes("J%C3%B6")), "J\u00f6");
    var list = QUrl.idnWhitelist();
    ok(list.length > 0);
    QUrl.setIdnWhitelist(["de"]);
    eq(QUrl.idnWhitelist().join(","), "de");
    QUrl.setIdnWhitelist(list);
    eq(QUrl.idnWhitelist().length, list.length);
});

test("URLs through a data stream", function() {
    var b = new QByteArray();
    var s = new QDataStream(b, QIODevice.WriteOnly);
    var u = new QUrl("http://h/a%20b?q=1");
    u.writeTo(s);
    new QUrl().writeTo(s);
    eq(str(b.toHex()), "00000012" + str(bytes("http://h/a%20b?q=1").toHex()) + "ffffffff");
    var r = new QDataStream(b);
    var back = new QUrl("x:y"), empty = new QUrl("x:y");
    back.readFrom(r);
    empty.readFrom(r);
    eq(back.equals(u), true);
    eq(empty.isEmpty(), true);
    throws(function() { u.readFrom(b); }, mismatch("readFrom", ["QDataStream arg__1"]));
    throws(function() { u.writeTo(null); }, mismatch("writeTo", ["QDataStream arg__1"]));
});

test("encoded URLs are read as UTF-8 in both modes; other bytes stay escaped", function() {
    var latin1 = QTextCodec.codecForMib(4);
    function raw(s) { return latin1.fromUnicode(s); }
    [QUrl.StrictMode, QUrl.TolerantMode].forEach(function(mode) {
        var u = QUrl.fromEncoded(raw("http://x/caf\xc3\xa9"), mode), v = new QUrl();
        v.setEncodedUrl(raw("http://b\xc3\xbccher.de/\xe9"), mode);
        eq(str(u.toEncoded()) + " " + u.isValid(), "http://x/caf%C3%A9 true", "mode " + mode);
        eq(u.path(), "/caf\u00e9");
        eq(str(v.toEncoded()) + " " + v.isValid(),
           mode == QUrl.StrictMode ? " false" : "http://xn--bcher-kva.de/%E9 true", "mode " + mode);
    });
    // Strictly, a sequence that is UTF-8 is its character: in a host, where an escape is refused,
    // of each length. The bytes of anything else stay as they are (read as characters, they
    // would come out changed).
    function strict(bytes) { return QUrl.fromEncoded(raw("http://" + bytes), QUrl.StrictMode); }
    eq(str(strict("a\xc2\xaa.de/").toEncoded()), "http://aa.de/");
    eq(str(strict("a\xe0\xa4\x95.de/").toEncoded()), "http://xn--a-uud.de/");
    eq(str(strict("a\xf0\xa0\x80\x80.de/").toEncoded()), "http://xn--a-fg4g49g.de/");
    ["\xc2\x80", "\xc1\xbf", "\xe0\x9f\xbf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "a\xc3", "\xe2\x82",
     "\xe2\x82\xac\xe2\x82"].forEach(function(b) {
        eq(str(strict("x/" + b).toEncoded()).substr(9), b.replace(/[\x80-\xff]/g, function(c) {
            return "%" + c.charCodeAt(0).toString(16).toUpperCase();
        }));
    });
    var p = new QUrl("http://h/");
    p.setEncodedPath(raw("/\x80"));
    eq(str(p.toEncoded()), "http://h/%80", "a single byte is no character");
    var w = new QUrl("http://user:@host");
    eq(w.userInfo(), "user");
    eq(w.authority(), "user@host");
});

// Qt 5's setEncodedUrl escapes the bytes past ASCII first: strictly, a host given so is invalid,
// while its fromEncoded reads the bytes as UTF-8 (an IDN host). Elsewhere both read characters,
// one that ends the URL included.
test("a host given as bytes past ASCII, strictly and tolerantly", function() {
    var latin1 = QTextCodec.codecForMib(4);
    function raw(s) { return latin1.fromUnicode(s); }
    function set(bytes, mode) { var u = new QUrl("http://before/"); u.setEncodedUrl(raw(bytes), mode); return u; }
    function shown(u) { return (u.isValid() ? "valid " : "invalid ") + str(u.toEncoded()); }
    var host = "https://\xe6\xb8\xac\xe8\xa9\xa6";
    eq(shown(set(host, QUrl.StrictMode)), "invalid ");
    eq(set(host, QUrl.StrictMode).toString(), "");
    ok(set(host, QUrl.StrictMode).errorString().indexOf("Invalid hostname") == 0);
    ok(set("https://a\x80b/", QUrl.StrictMode).errorString().indexOf('source was "https://a%80b/"') > 0,
       "0x80 is past ASCII too");
    eq(shown(set("//\xe6\xb8\xac/", QUrl.StrictMode)), "invalid ");
    eq(shown(set(host + "/p\xc3\xa9?q=\xc3\xa9", QUrl.StrictMode)), "invalid ");
    eq(shown(set(host, QUrl.TolerantMode)), "valid https://xn--g6w251d");
    eq(shown(set(host)), "valid https://xn--g6w251d", "tolerant when no mode is given");
    eq(shown(QUrl.fromEncoded(raw(host), QUrl.StrictMode)), "valid https://xn--g6w251d");
    eq(shown(QUrl.fromEncoded(raw(host), QUrl.TolerantMode)), "valid https://xn--g6w251d");
    [QUrl.StrictMode, QUrl.TolerantMode].forEach(function(mode) {
        [["https://x/p\xc3\xa9", "https://x/p%C3%A9", "/p\u00e9"],
         ["https://x/?q=\xe6\xb8\xac", "https://x/?q=%E6%B8%AC", "/"],
         ["https://x/#\xf0\xa0\x80\x80", "https://x/#%F0%A0%80%80", "/"],
         ["https://\xc3\xa9@x/", "https://%C3%A9@x/", "/"],
         ["x:\xe6\xb8\xac", "x:%E6%B8%AC", "\u6e2c"]].forEach(function(c) {
            var what = c[0] + " in mode " + mode;
            eq(shown(set(c[0], mode)), "valid " + c[1], what);
            eq(shown(QUrl.fromEncoded(raw(c[0]), mode)), "valid " + c[1], what);
            eq(set(c[0], mode).path(), c[2], what);
        });
    });
    eq(set("https://x/?q=\xe6\xb8\xac", QUrl.StrictMode).queryItemValue("q"), "\u6e2c");
    eq(set("https://x/#\xf0\xa0\x80\x80", QUrl.StrictMode).fragment(), "\ud840\udc00");
    eq(set("https://\xc3\xa9@x/", QUrl.StrictMode).userName(), "\u00e9");
});

finish();
