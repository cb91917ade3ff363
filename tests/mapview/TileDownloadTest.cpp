/*
 * Runs the tile loader, alone and inside the map widget, against a small HTTP server on the local
 * machine, with a temporary program folder holding the cache. A test sets the server's answers
 * first and then asks for tiles; a tile not yet cached gives a null image at once. The server runs
 * on the test's own event loop, so requests are answered only while a qWaitFor or qWait turns it.
 * Afterwards the loader's counters, the server's hits and the cached files are compared.
 */
#include "mapview/GisMap.h"
#include "mapview/TileLoader.h"

#include "tests/common/TestUtil.h"
#include "tests/support/GisMapTestAccess.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace mapview;

namespace {

// Encodes a tile of one colour, so that a single pixel shows whether it was drawn; the tests also
// compare these bytes with the cached file.
QByteArray Png(int w, int h, QColor colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The tests fill this from the front: {200, good, 3000} delays the whole answer by 3 s, {200,
// good, 0, 8, 1000} holds back the last 8 bytes. trickleBytes must not exceed the body's size.
struct Answer {
    int status = 200;
    QByteArray body;
    int delayMs = 0;
    int trickleBytes = 0; // the body's last bytes, sent one by one, trickleMs apart
    int trickleMs = 1000;
};

// A tiny HTTP server on 127.0.0.1 answering tile requests by column and row; one request per
// connection.
class TileServer : public QObject {
public:
    // Must be set before the first request arrives: Read calls it unchecked, and an empty
    // std::function throws.
    std::function<Answer(int col, int row, int zoom)> answer;
    QHash<QString, int> hits; // "col.row.zoom" -> requests seen
    int total = 0;
    int trickled = 0; // bytes sent one by one

    TileServer() {
        // Port 0 lets the system pick a free port, which Url() reads back, so test runs side by
        // side do not collide.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
            }
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

private:
    void Read(QTcpSocket* s) {
        QByteArray& in = pending_[s];
        in += s->readAll();
        // A request may arrive in pieces; the bytes gather in pending_ until the blank line that
        // ends the headers.
        if (!in.contains("\r\n\r\n"))
            return;
        static const QRegularExpression re(QStringLiteral("x=(-?\\d+)&y=(-?\\d+)&z=(\\d+)"));
        const auto m = re.match(QString::fromLatin1(in.left(in.indexOf("\r\n"))));
        // Ends the life of the entry that `in` refers to, so `in` must not be used below. It also
        // keeps a later socket at the same address from inheriting old bytes.
        pending_.remove(s);
        const int col = m.captured(1).toInt(), row = m.captured(2).toInt(), zoom = m.captured(3).toInt();
        ++hits[QStringLiteral("%1.%2.%3").arg(col).arg(row).arg(zoom)];
        ++total;
        const Answer a = answer(col, row, zoom);
        // The client may give up during the delay and the socket then deletes itself; the guarded
        // pointer turns null instead of dangling.
        QPointer<QTcpSocket> sock(s);
        QTimer::singleShot(a.delayMs, this, [this, sock, a] {
            if (!sock || sock->state() != QAbstractSocket::ConnectedState)
                return;
            // The headers announce the full length although only this many bytes follow at once,
            // so the client keeps waiting for the rest.
            const qsizetype atOnce = a.body.size() - a.trickleBytes;
            sock->write("HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Type: image/png\r\n" +
                        "Content-Length: " + QByteArray::number(a.body.size()) +
                        "\r\nConnection: close\r\n\r\n" + a.body.left(atOnce));
            if (a.trickleBytes == 0) {
                sock->disconnectFromHost();
                return;
            }
            // The timer is a child of the socket, so when the client aborts and the socket is
            // deleted, the drip ends with it.
            auto* drip = new QTimer(sock);
            // `next` is the lambda's own counter, kept between ticks, hence mutable. With 8 bytes
            // held back and 1000 ms between them, the last one leaves after 8 s.
            connect(drip, &QTimer::timeout, sock, [this, sock, drip, a, next = atOnce]() mutable {
                sock->write(a.body.mid(next++, 1));
                ++trickled;
                if (next == a.body.size()) {
                    drip->stop();
                    sock->disconnectFromHost();
                }
            });
            drip->start(a.trickleMs);
        });
    }
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

} // namespace

TEST(TileDownload, OnlyGoodTilesAreCachedAndFailuresAreAskedAgain) {
    TempProgramFolder program;
    TileServer server;
    const QByteArray good = Png(256, 256, Qt::red);
    // Column 1 is the only good answer. The others fail in one way each: a bad status with a good
    // body, a body that is no image, an image of the wrong size, and an answer after 3000 ms
    // against the 400 ms limit set below.
    server.answer = [&](int col, int, int) -> Answer {
        switch (col) {
        case 1:
            return {200, good};
        case 2:
            return {404, good};
        case 3:
            return {200, "<html>busy</html>"};
        case 4:
            return {200, Png(128, 128, Qt::red)};
        case 5:
            return {200, good, 3000}; // slower than the timeout
        default:
            return {500, {}};
        }
    };
    TileLoader loader;
    loader.server = server.Url();
    loader.timeoutMs = 400;
    QSignalSpy repaints(&loader, &TileLoader::repaintWanted);
    for (int col = 1; col <= 5; ++col)
        EXPECT_TRUE(loader.GetTileImage(col, 1, 3, false).isNull());
    // The event loop has not turned yet, so none of the five can have finished.
    EXPECT_EQ(loader.InFlight(), 5);
    // Asking again while they run starts nothing new.
    for (int col = 1; col <= 5; ++col)
        loader.GetTileImage(col, 1, 3, false);
    EXPECT_EQ(loader.RequestsStarted(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.InFlight() == 0; }, 5000)) << loader.InFlight();

    EXPECT_EQ(QFile(program.file("TilesSputnic/z3/x0/y0/1.1.png")).exists(), true);
    EXPECT_EQ(program.read("TilesSputnic/z3/x0/y0/1.1.png"), good);
    for (int col = 2; col <= 5; ++col)
        EXPECT_FALSE(QFile::exists(program.file(QStringLiteral("TilesSputnic/z3/x0/y0/%1.1.png").arg(col))))
            << col;
    EXPECT_TRUE(QDir(program.file("TilesSputnic/z3/x0/y0")).entryList({"*.part", "*.tmp", "*~"}).isEmpty());
    // Only the stored tile asks for a repaint; the four failures do not.
    EXPECT_EQ(repaints.count(), 1);
    EXPECT_EQ(server.hits.value("1.1.3"), 1);

    // The cached tile comes from the file; a failed one is asked for again.
    const QImage img = loader.GetTileImage(1, 1, 3, false);
    EXPECT_EQ(img.size(), QSize(256, 256));
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::red));
    loader.GetTileImage(2, 1, 3, false);
    // Six, not seven: the cached tile started no request, while the failed one was not remembered
    // as failed and started a new one.
    EXPECT_EQ(loader.RequestsStarted(), 6);
    // The server counts a hit only once the event loop runs, so the wait must come before the
    // check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.InFlight() == 0; }, 5000)) << loader.InFlight();
    EXPECT_EQ(server.hits.value("2.1.3"), 2);
}

// A server that trickles the last bytes of a good tile would finish it after 8 s: the request ends
// 5 s after its start, the tile counts as missing and nothing is written; a tile asked for at the
// same time from the same server still arrives.
TEST(TileDownload, ARequestEndsFiveSecondsAfterItsStartWhateverArrives) {
    TempProgramFolder program;
    TileServer server;
    const QByteArray good = Png(256, 256, Qt::blue);
    server.answer = [&](int col, int, int) -> Answer {
        return col == 1 ? Answer{200, good, 0, 8, 1000} : Answer{200, good};
    };
    TileLoader loader;
    loader.server = server.Url();
    ASSERT_EQ(loader.timeoutMs, 5000);
    QElapsedTimer clock;
    clock.start();
    loader.GetTileImage(1, 1, 3, false);
    loader.GetTileImage(2, 1, 3, false);
    // qWaitFor, not QTRY_*: those report to QTest, not to this test, and only return.
    EXPECT_TRUE(QTest::qWaitFor([&] { return loader.InFlight() == 1; }, 3000));
    EXPECT_EQ(program.read("TilesSputnic/z3/x0/y0/2.1.png"), good);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.InFlight() == 0; }, 7000));
    const qint64 ms = clock.elapsed();
    // The clock started before the request, so the lower bound rules out an early end. The upper
    // one rules out a limit that restarts with each byte, which would let the tile finish at 8 s.
    EXPECT_GE(ms, 5000);
    EXPECT_LT(ms, 6000);
    EXPECT_GE(server.trickled, 3); // bytes kept coming while the request ran
    // Neither the unfinished tile nor a partial file may remain.
    EXPECT_EQ(FilesIn(program.file("TilesSputnic/z3/x0/y0")), QStringList{"2.1.png"});
    EXPECT_EQ(server.hits.value("1.1.3"), 1);
}

// Thirty tiles at once from a server that answers each after 1 s: the network manager would take
// six at a time, so the last ones would start 4 s into their limit; each tile's 5 s runs from its
// own send, and every tile arrives.
TEST(TileDownload, ABurstWaitsForItsTurnWithoutLosingTime) {
    TempProgramFolder program;
    TileServer server;
    const QByteArray good = Png(256, 256, Qt::green);
    server.answer = [&](int, int, int) { return Answer{200, good, 1000}; };
    TileLoader loader;
    loader.server = server.Url();
    ASSERT_EQ(loader.timeoutMs, 5000);
    int mostSending = 0;
    QTimer watch;
    // Samples the number of requests being sent every 20 ms while the event loop runs; a shorter
    // peak between two samples would go unseen.
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { mostSending = std::max(mostSending, loader.Sending()); });
    watch.start(20);
    for (int i = 0; i < 30; ++i)
        loader.GetTileImage(i % 10, i / 10, 6, false);
    // InFlight counts the tiles still waiting for their turn as well as those sent, so it is 30 at
    // once, while Sending stays within kMaxSending.
    EXPECT_EQ(loader.InFlight(), 30);
    EXPECT_EQ(loader.RequestsStarted(), 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.InFlight() == 0; }, 15000)) << loader.InFlight();
    EXPECT_LE(mostSending, TileLoader::kMaxSending);
    EXPECT_EQ(server.total, 30);
    EXPECT_EQ(FilesIn(program.file("TilesSputnic/z6/x0/y0")).size(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(program.read(QStringLiteral("TilesSputnic/z6/x0/y0/%1.%2.png").arg(i % 10).arg(i / 10)) ==
                    good)
            << i;
}

TEST(TileDownload, TheMapAbortsItsRequestsWhenItGoesAway) {
    TempProgramFolder program;
    TileServer server;
    server.answer = [](int, int, int) { return Answer{200, Png(256, 256, Qt::red), 800}; };
    {
        GisMap map;
        map.Tiles().server = server.Url();
        for (int col = 0; col < 4; ++col)
            Access(map).GetTileImage(col, 0, 2, true);
        EXPECT_EQ(map.Tiles().InFlight(), 4);
        // Waits until all four requests have reached the server, so that the map is destroyed with
        // requests running and not merely queued.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.total == 4; }, 3000)) << server.total;
    }
    // Let the answers come: nothing may call back into the destroyed map or write a tile.
    QTest::qWait(1200);
    EXPECT_FALSE(QFile::exists(program.file("TilesHybrid/z2/x0/y0/0.0.png")));
}

TEST(TileDownload, BurstOfFiftyTilesRepaintsFewTimesAndShowsTheLast) {
    TempProgramFolder program;
    TileServer server;
    const QByteArray good = Png(256, 256, QColor(10, 20, 30));
    int served = 0;
    // Spreads the answers over 0 to 45 ms in steps of 5, so the tiles arrive in a stream rather
    // than together.
    server.answer = [&](int, int, int) { return Answer{200, good, 5 * (served++ % 10)}; };
    // Written before the map is made, because the map has its server address as soon as it is
    // constructed.
    program.write("tiles.ini", ("[General]\nserver=" + server.Url() + "\n").toUtf8());
    GisMap map;
    ASSERT_EQ(map.Tiles().server, server.Url());
    EXPECT_EQ(map.TileStatusText(), "Tiles from " + server.Url());
    map.Tiles().repaintIntervalMs = 150;
    map.resize(800, 600);
    map.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));

    QList<int> cachedAtRepaint;
    auto cached = [&] {
        int n = 0;
        for (int i = 0; i < 50; ++i)
            n += QFile::exists(
                program.file(QStringLiteral("TilesSputnic/z7/x0/y0/%1.%2.png").arg(i % 10).arg(i / 10)));
        return n;
    };
    // Notes how many tiles were on disk at each repaint signal. The last entry must be 50, or the
    // final tiles would have arrived without being shown.
    QObject::connect(&map.Tiles(), &TileLoader::repaintWanted, [&] { cachedAtRepaint.append(cached()); });
    const int paintsBefore = map.PaintCount();
    // All three rounds run before the event loop turns, so each tile is asked for twice more while
    // its request is in flight; only 50 may start.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 50; ++i)
            Access(map).GetTileImage(i % 10, i / 10, 7, false);
    EXPECT_EQ(map.Tiles().RequestsStarted(), 50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cached() == 50; }, 5000)) << cached();
    // The last file can be written while the throttle still holds its repaint back, so the signal
    // needs a wait of its own.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !cachedAtRepaint.isEmpty() && cachedAtRepaint.last() == 50; }, 2000));
    QTest::qWait(400); // past the throttle: no further repaint is owed
    EXPECT_EQ(cachedAtRepaint.last(), 50);
    EXPECT_LE(cachedAtRepaint.size(), 10);
    EXPECT_GT(map.PaintCount(), paintsBefore);
    EXPECT_EQ(server.total, 50);
    for (auto it = server.hits.cbegin(); it != server.hits.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();

    // A painted map shows the cached tiles where they belong.
    Access(map).model().layers.map = true;
    // The north-west corner of tile 2.2 is where four cached tiles meet, so centring on it puts
    // tile 1.1 up and to the left of the middle.
    const QPointF mid = TileToGeo(2, 2, 7);
    map.SetCenter(mid.x(), mid.y(), 7);
    QImage img(map.size(), QImage::Format_RGB32);
    QPainter p(&img);
    Access(map).Paint(p);
    const QPointF corner = map.GeoToScreen(TileToGeo(1, 1, 7));
    // Five pixels in from the corner, so rounding cannot land the check on a neighbouring tile.
    EXPECT_EQ(img.pixelColor(int(corner.x()) + 5, int(corner.y()) + 5), QColor(10, 20, 30));
}

TEST(TileDownload, NoServerMeansNoDownloads) {
    TempProgramFolder program;
    GisMap map;
    EXPECT_EQ(map.TileStatusText(), "No tile server is set");
    map.resize(400, 300);
    Access(map).model().layers.hybrid = true;
    // The image starts with undefined pixels, so the grey checked at its centre must come from
    // Paint, which draws it where no tile can be had.
    QImage img(map.size(), QImage::Format_RGB32);
    QPainter p(&img);
    Access(map).Paint(p);
    EXPECT_EQ(map.Tiles().RequestsStarted(), 0);
    EXPECT_EQ(img.pixelColor(200, 150), QColor(224, 224, 224));
}
