#include "mapview/TileLoader.h"

#include "base/SaveFile.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace base;

namespace mapview {

TileLoader::TileLoader(QObject* parent) : QObject(parent), net_(new QNetworkAccessManager(this)) {
    images_.setMaxCost(400);
    repaintTimer_.setSingleShot(true);
    connect(&repaintTimer_, &QTimer::timeout, this, [this] {
        if (!repaintPending_)
            return;
        repaintPending_ = false;
        emit repaintWanted();
        repaintTimer_.start(repaintIntervalMs);
    });
}

TileLoader::~TileLoader() {
    // Aborted replies must not call back into a loader that is going away.
    const auto replies = inFlight_.values();
    inFlight_.clear();
    waiting_.clear();
    for (QNetworkReply* r : replies) {
        if (!r)
            continue;
        r->disconnect(this);
        r->abort();
        delete r;
    }
}

QImage TileLoader::GetTileImage(int col, int row, int zoom, bool hybrid) {
    const Key key{col, row, zoom, hybrid};
    if (const QImage* cached = images_.object(key))
        return *cached;
    const QString path = GetTileCachePath(col, row, zoom, hybrid);
    if (QFileInfo::exists(path)) {
        QImage image(path);
        images_.insert(key, new QImage(image));
        return image;
    }
    if (!server.isEmpty() && !inFlight_.contains(key))
        Start(key);
    return {};
}

void TileLoader::Start(const Key& key) {
    inFlight_.insert(key, nullptr);
    waiting_.append(key);
    ++requestsStarted_;
    SendWaiting();
}

void TileLoader::SendWaiting() {
    while (sending_ < kMaxSending && !waiting_.isEmpty())
        Send(waiting_.takeFirst());
}

void TileLoader::Send(const Key& key) {
    const TileLayer layer = key.hybrid ? hybridLayer : TileLayer::Standard;
    QNetworkRequest request(QUrl(TileUrl(server, key.col, key.row, key.zoom, layer)));
    QNetworkReply* reply = net_->get(request);
    inFlight_.insert(key, reply);
    ++sending_;
    // Counted from the send: a transfer timeout restarts with every byte, so a server that trickles
    // could keep the tile missing for as long as it likes. Precise: a coarse timer may end it 5% early.
    QTimer::singleShot(timeoutMs, Qt::PreciseTimer, reply, [reply] { reply->abort(); });
    // A body past the cap is not worth receiving.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > kMaxTileBytes || total > kMaxTileBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] { Finished(reply, key); });
}

void TileLoader::Finished(QNetworkReply* reply, const Key& key) {
    inFlight_.remove(key);
    reply->deleteLater();
    --sending_;
    SendWaiting();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        return; // missing: asked again at the next paint
    const QByteArray body = reply->read(kMaxTileBytes + 1);
    if (!CheckTileBody(body))
        return;
    QImage image;
    if (!image.loadFromData(body, "PNG") || image.size() != QSize(256, 256))
        return;
    if (!SaveFileAtomic(GetTileCachePath(key.col, key.row, key.zoom, key.hybrid), body))
        return;
    images_.insert(key, new QImage(image));
    Arrived();
}

void TileLoader::Arrived() {
    if (repaintTimer_.isActive()) {
        repaintPending_ = true;
        return;
    }
    emit repaintWanted();
    repaintTimer_.start(repaintIntervalMs);
}

} // namespace mapview
