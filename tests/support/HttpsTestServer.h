/*
 * The constructor prepares the certificate and the listening socket, then starts a thread that
 * accepts connections and gives each its own thread. Such a thread reads one request, records it,
 * looks up the handler for its path, writes the reply and closes. The routes, the recorded
 * requests and the stop flag are shared between the test and these threads under one mutex. The
 * destructor raises the flag, wakes stalled replies and joins the threads before it frees what
 * they use.
 */
#pragma once
// HttpsTestServer: a real HTTPS server on 127.0.0.1 (port chosen by the
// system) for tests of the web client. It makes its own self-signed
// certificate for 127.0.0.1 and writes it to a PEM file the client is given
// as its only trusted authority. Routes answer by path; a route can also
// stall (never answer until the server stops), stream a body without a
// length, or redirect. Every request seen is recorded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <random>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace meadow::test {

// One request as it was read. The body holds just the announced Content-Length, and stays empty
// when none was announced.
struct HttpSeen {
    std::string method;
    std::string target;  // path and query
    std::string body;
};

// The fields have an order of precedence: stall suppresses the whole answer, and a streamBytes
// above 0 replaces body and leaves out the length.
struct HttpReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string location;      // sent as Location when set (redirects)
    bool stall = false;        // keep the connection open, answer nothing
    size_t streamBytes = 0;    // send this many bytes of 'x' with no length, then close
    static HttpReply Json(std::string body) { return Status(200, std::move(body), "application/json"); }
    static HttpReply Status(int status, std::string body, std::string type = "text/html") {
        HttpReply r;
        r.status = status;
        r.body = std::move(body);
        r.contentType = std::move(type);
        return r;
    }
    static HttpReply Redirect(std::string location) {
        HttpReply r = Status(302, "");
        r.location = std::move(location);
        return r;
    }
    static HttpReply Stall() {
        HttpReply r;
        r.stall = true;
        return r;
    }
    static HttpReply Stream(size_t bytes) {
        HttpReply r;
        r.streamBytes = bytes;
        return r;
    }
};

class HttpsTestServer {
public:
    using Handler = std::function<HttpReply(const HttpSeen&)>;

    HttpsTestServer() {
        ::signal(SIGPIPE, SIG_IGN);
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/meadow-https-XXXXXX";
        if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
        _dir = tmpl;
        MakeCertificate();
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, so test runs side by side don't collide. The
        // number is known only after bind and is read back below.
        addr.sin_port = 0;
        if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_listen, 16) != 0)
            throw std::runtime_error("bind");
        socklen_t len = sizeof addr;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        // Started last, because the thread uses the socket and the TLS context at once.
        _accept = std::thread([this] { AcceptLoop(); });
    }

    ~HttpsTestServer() {
        {
            // Setting the flag under the lock keeps a stalled reply from testing it, finding it
            // false and then missing the wake-up.
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        _stopCv.notify_all();
        // The accept thread goes first: it is the one that appends to _connections, so the loop
        // below can walk the list undisturbed.
        _accept.join();
        for (auto& t : _connections) t.join();
        ::close(_listen);
        // Freed after the joins, since the connection threads create their sessions from it.
        SSL_CTX_free(_ctx);
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // Answers requests whose path (without the query) is `path`; others get 404.
    void Route(const std::string& path, Handler handler) {
        std::lock_guard<std::mutex> lock(_mutex);
        // A second call for the same path replaces the handler, even while the server is running.
        _routes[path] = std::move(handler);
    }
    void Route(const std::string& path, HttpReply reply) {
        Route(path, [reply](const HttpSeen&) { return reply; });
    }

    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(_port) + path; }
    int port() const { return _port; }
    // The certificate to trust (PEM).
    std::string authorityFile() const { return (_dir / "authority.pem").string(); }

    // Returns a copy, so the test can look through it while further requests arrive.
    std::vector<HttpSeen> Seen() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _seen;
    }
    // Compares the path alone: "/a?x=1" counts for "/a". Without a '?' find gives npos and the
    // whole target is taken.
    size_t SeenCount(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        size_t n = 0;
        for (auto& s : _seen)
            if (s.target.substr(0, s.target.find('?')) == path) ++n;
        return n;
    }

private:
    void MakeCertificate() {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // The field counts from zero, so 2 means X.509 version 3, which the extensions below
        // require.
        X509_set_version(cert, 2);
        // A fresh random serial for each server; the mask keeps 31 bits, so it is not negative.
        ASN1_INTEGER_set(X509_get_serialNumber(cert), long(std::random_device{}() & 0x7fffffff));
        // Starting an hour in the past keeps the certificate valid if clocks differ slightly.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equal to subject, together with the signature by its own key, makes the
        // certificate self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        // Clients match an address against the alternative name, so the IP entry is needed besides
        // the CN. CA:TRUE and keyCertSign let the same certificate serve as the authority.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                  std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes after the last field and extension, because the signature covers them all.
        X509_sign(cert, key, EVP_sha256());
        FILE* f = std::fopen(authorityFile().c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
        _ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(_ctx, cert);
        SSL_CTX_use_PrivateKey(_ctx, key);
        // The context holds its own references to the certificate and the key, so the local ones
        // can go.
        X509_free(cert);
        EVP_PKEY_free(key);
    }

    bool Stopping() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _stopping;
    }

    void AcceptLoop() {
        while (!Stopping()) {
            pollfd p{_listen, POLLIN, 0};
            // Waking every 50 ms lets the loop see the stop flag even when nobody connects, which
            // keeps the destructor's wait short.
            if (::poll(&p, 1, 50) <= 0) continue;
            int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) continue;
            _connections.emplace_back([this, fd] { Serve(fd); });
        }
    }

    // Reads until the headers and the announced body are in, or the peer goes.
    static bool ReadRequest(SSL* ssl, HttpSeen& seen) {
        std::string data;
        char buf[4096];
        size_t headerEnd = std::string::npos;
        size_t length = 0;
        for (;;) {
            if (headerEnd == std::string::npos) {
                headerEnd = data.find("\r\n\r\n");
                if (headerEnd != std::string::npos) {
                    std::string head = data.substr(0, headerEnd);
                    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, which gives the method
                    // "GET" and the target "/a?b=1".
                    size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
                    seen.method = head.substr(0, sp1);
                    seen.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
                    // Header names ignore case, so the search runs on a lowered copy. The offsets
                    // are the same in both, and 15 is the length of "content-length:".
                    std::string lower = head;
                    for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
                    size_t cl = lower.find("content-length:");
                    if (cl != std::string::npos) length = std::strtoul(head.c_str() + cl + 15, nullptr, 10);
                }
            }
            // The 4 skips the blank-line marker. With headers ending at 100 and a length of 20,
            // 124 bytes must be in; without a body it succeeds as soon as the headers are
            // complete.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) {
                seen.body = data.substr(headerEnd + 4, length);
                return true;
            }
            int n = SSL_read(ssl, buf, sizeof buf);
            // Covers a closed connection, an error and the receive timeout alike; the request is
            // then neither recorded nor answered.
            if (n <= 0) return false;
            data.append(buf, size_t(n));
        }
    }

    static void WriteAll(SSL* ssl, const std::string& s) {
        size_t off = 0;
        while (off < s.size()) {
            int n = SSL_write(ssl, s.data() + off, int(s.size() - off));
            // A client may hang up early, for instance when it refuses a long body, so a failed
            // write just ends the sending.
            if (n <= 0) return;
            off += size_t(n);
        }
    }

    void Serve(int fd) {
        // A peer that connects and stays silent is dropped after 5 s without data, so its thread
        // can still be joined.
        timeval tv{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        SSL* ssl = SSL_new(_ctx);
        SSL_set_fd(ssl, fd);
        HttpSeen seen;
        if (SSL_accept(ssl) == 1 && ReadRequest(ssl, seen)) {
            Handler handler;
            {
                // The request is recorded before the reply, so stalled and unknown paths are seen
                // too. The handler is copied and runs after the lock is released, so it may call
                // Route or Seen itself.
                std::lock_guard<std::mutex> lock(_mutex);
                _seen.push_back(seen);
                auto it = _routes.find(seen.target.substr(0, seen.target.find('?')));
                if (it != _routes.end()) handler = it->second;
            }
            HttpReply reply = handler ? handler(seen) : HttpReply::Status(404, "<html>not here</html>");
            if (reply.stall) {
                std::unique_lock<std::mutex> lock(_mutex);
                // The wait gives up the mutex, so other connections go on while this one stalls.
                _stopCv.wait(lock, [this] { return _stopping; });
            } else {
                std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: " +
                                   reply.contentType + "\r\nConnection: close\r\n";
                if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
                if (reply.streamBytes == 0) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
                WriteAll(ssl, head + "\r\n");
                if (reply.streamBytes == 0) {
                    WriteAll(ssl, reply.body);
                } else {
                    std::string chunk(64 * 1024, 'x');
                    // Whole chunks of 65536 bytes are sent, so 100000 means two of them, 131072
                    // bytes. The flag is checked between chunks so that a long stream doesn't hold
                    // up the stop.
                    for (size_t sent = 0; sent < reply.streamBytes && !Stopping(); sent += chunk.size())
                        WriteAll(ssl, chunk);
                }
                // Sends the TLS close notice. For a stream without a length this marks the end of
                // the body, which a bare disconnect would make look cut off.
                SSL_shutdown(ssl);
            }
        }
        SSL_free(ssl);
        ::close(fd);
    }

    std::filesystem::path _dir;
    SSL_CTX* _ctx = nullptr;
    int _listen = -1;
    int _port = 0;
    std::thread _accept;
    std::vector<std::thread> _connections;  // accept thread only, joined after it
    std::mutex _mutex;
    std::condition_variable _stopCv;
    bool _stopping = false;
    std::map<std::string, Handler> _routes;
    std::vector<HttpSeen> _seen;
};

}  // namespace meadow::test
