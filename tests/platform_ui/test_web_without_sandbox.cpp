// Web views in an engine without its sandbox (a start as root): the application's own pages reach
// nothing on the network, not through WebRTC either, and only a person's click on a link opens the
// desktop's browser. Loopback ports count what arrives.
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <memory>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/desktop.h"
#include "platform_ui/web_engine.h"
#include "platform_ui/web_view.h"
#include "support/loopback_server.h"
#include "support/ui_fixture.h"
#include "support/web_page.h"

using namespace qv;

namespace {

// Datagrams and connections that reach two loopback ports.
class loopback_counter {
public:
    loopback_counter()
    {
        udp_.bind(QHostAddress::LocalHost, 0);
        tcp_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&udp_, &QUdpSocket::readyRead, [this] {
            while (udp_.hasPendingDatagrams()) {
                udp_.receiveDatagram();
                ++datagrams;
            }
        });
        QObject::connect(&tcp_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = tcp_.nextPendingConnection()) {
                ++connections;
                s->deleteLater();
            }
        });
    }
    int udp_port() const { return udp_.localPort(); }
    int tcp_port() const { return tcp_.serverPort(); }
    int datagrams = 0;
    int connections = 0;

private:
    QUdpSocket udp_;
    QTcpServer tcp_;
};

class web_without_sandbox_test : public test::ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        ASSERT_TRUE(rt::web_engine::local_pages_only());
        root = push_page()->root();
        web = new rt::web_view;
        web->set_name("wkwebview1");
        root->add_view(web, 0, 0, 375, 600);
        QObject::connect(web, &rt::web_view::page_finished, [this](bool ok, const QString&) { loads << ok; });
        rt::desktop::set_url_opener([this](const QString& url) {
            opened << url;
            return true;
        });
        rt::set_log_sink([this](int, const QString& text, QRgb) { log << text; });
    }
    void TearDown() override
    {
        rt::set_log_sink(nullptr);
        rt::desktop::set_url_opener(nullptr);
        ui_test::TearDown();
    }
    // A page of the application's own (a file of the temporary folder), loaded.
    void load_local(const QString& html)
    {
        rt::files::write_string(rt::folders::temporary(), "page.html", html);
        web->load_file(rt::folders::temporary(), "page.html");
        ASSERT_TRUE(test::wait_until([&] { return !loads.isEmpty(); }, 30000));
        ASSERT_TRUE(loads.first());
    }
    // Real time for the engine's own process to do what it would.
    static void pause(int ms)
    {
        test::wait_until([] { return false; }, ms);
    }

    rt::view* root = nullptr;
    rt::web_view* web = nullptr;
    QList<bool> loads;
    QStringList opened, log;
};

}  // namespace

// Without its sandbox the engine takes switches that keep WebRTC and host names off the network;
// with its sandbox it takes none of them.
TEST(web_engine_switches, without_the_sandbox_webrtc_sends_no_datagram_and_no_host_resolves)
{
    const QString policy = QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
    const QString resolver = QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND");
    const struct {
        bool root, disable_set;
        const char* flags;
        bool off;
    } cases[] = {
        {true, false, "", true},
        {false, true, "--disable-gpu", true},
        {false, false, "--no-sandbox", true},
        {false, false, "", false},
    };
    for (const auto& c : cases) {
        const rt::web_engine::engine_arguments e =
            rt::web_engine::arguments_for({"quorvel"}, c.root, c.disable_set, QByteArray(c.flags));
        SCOPED_TRACE(e.arguments.join(' ').toStdString());
        EXPECT_EQ(e.sandbox_off, c.off);
        EXPECT_EQ(e.arguments.contains(policy), c.off);
        EXPECT_EQ(e.arguments.contains(resolver), c.off);
    }
}

// A local page opens WebRTC connections to a STUN server (UDP) and a TURN server over TCP, in its
// own window and in a new frame's: nothing reaches either port.
TEST_F(web_without_sandbox_test, webrtc_from_a_local_page_reaches_no_loopback_port)
{
    loopback_counter counter;
    {
        // The counter counts: a datagram and a connection of the test's own.
        QUdpSocket probe;
        probe.writeDatagram("x", QHostAddress::LocalHost, quint16(counter.udp_port()));
        QTcpSocket connection;
        connection.connectToHost(QHostAddress::LocalHost, quint16(counter.tcp_port()));
        ASSERT_TRUE(test::wait_until([&] { return counter.datagrams == 1 && counter.connections == 1; }, 10000));
        counter.datagrams = counter.connections = 0;
    }
    load_local(QStringLiteral("<html><body><script>"
                              "var states = [];"
                              "function connect(w) {"
                              "  try {"
                              "    var pc = new w.RTCPeerConnection({iceServers: [{urls: 'stun:127.0.0.1:%1'},"
                              "      {urls: 'turn:127.0.0.1:%2?transport=tcp', username: 'u', credential: 'p'}]});"
                              "    var i = states.length; states.push('new');"
                              "    pc.onicegatheringstatechange = function () { states[i] = pc.iceGatheringState; };"
                              "    pc.createDataChannel('d');"
                              "    pc.createOffer().then(function (o) { return pc.setLocalDescription(o); })"
                              "      .catch(function () { states[i] = 'complete'; });"
                              "  } catch (e) { states.push('complete'); }"
                              "}"
                              "</script></body></html>")
                   .arg(counter.udp_port())
                   .arg(counter.tcp_port()));
    test::run(web, "connect(window); 1");
    test::run(web,
              "var f = document.createElement('iframe'); document.body.appendChild(f); connect(f.contentWindow); 1");
    EXPECT_TRUE(test::wait_until(
        [&] { return test::run(web, "states.every(function (s) { return s === 'complete'; })") == "true"; }, 20000));
    pause(1500);
    EXPECT_EQ(counter.datagrams, 0);
    EXPECT_EQ(counter.connections, 0);
}

// What a local page starts itself (a script's navigation, a script's click, a form sent by script
// or by a person's click on its button, a new window, a refresh) opens nothing and reaches nothing,
// and is logged; a person's click on a link opens it in the browser, once, and the view keeps its page.
TEST_F(web_without_sandbox_test, only_a_person_s_click_on_a_link_opens_the_browser)
{
    test::loopback_server server;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    load_local(QStringLiteral("<html><body style='font-size:30px'>"
                              "<p><a id=link href='%1/link'>link</a></p>"
                              "<form id=form method=post action='%1/post'><input name=a value=b>"
                              "<input id=send type=submit value=Send></form>"
                              "<p id=page>the page</p></body></html>")
                   .arg(base));
    const QString page_url = web->url();
    const char* scripts[] = {
        "location.href = '%1/script'",
        "document.getElementById('link').click()",
        "document.getElementById('form').submit()",
        "window.open('%1/open')",
        "var m = document.createElement('meta'); m.httpEquiv = 'refresh'; m.content = '0;url=%1/refresh';"
        "document.head.appendChild(m)",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        test::run(web, QString::fromLatin1(script).replace(QLatin1String("%1"), base) + QStringLiteral("; 1"));
        pause(500);
        EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
        EXPECT_EQ(web->url(), page_url);
    }
    ASSERT_TRUE(test::click_element(web, "#send"));
    pause(500);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
    EXPECT_FALSE(log.filter("a navigation the page started to " + base + "/post is refused").isEmpty())
        << log.join('\n').toStdString();

    ASSERT_TRUE(test::click_element(web, "#link"));
    ASSERT_TRUE(test::wait_until([&] { return !opened.isEmpty(); }, 30000));
    pause(300);
    EXPECT_EQ(opened, QStringList{base + "/link"});
    EXPECT_EQ(web->url(), page_url);
    EXPECT_TRUE(test::run(web, "document.body.innerText").contains("the page"));
    EXPECT_EQ(server.request_count(), 0);
}
