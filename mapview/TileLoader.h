#pragma once
// Online map tiles for one map: read from the cache beside the program, downloaded on the GUI
// thread when missing. One request per missing tile; every request belongs to the loader and is
// aborted when it goes away; repaints after arrivals are throttled with a guaranteed last one.
// At most kMaxSending requests are on the wire at once, the rest wait here, so a tile's time
// limit runs only while its request is really out and a burst never spends it in a queue.
#include "mapview/TileStore.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

namespace mapview {

class TileLoader : public QObject {
    Q_OBJECT
public:
    explicit TileLoader(QObject* parent = nullptr);
    ~TileLoader() override;

    QString server;                            // "" means no downloads
    TileLayer hybridLayer = TileLayer::Hybrid; // the hybrid layer's request path
    int timeoutMs = 5000;                      // from the request's send, whatever arrives meanwhile
    int repaintIntervalMs = 1000;              // at most one arrival repaint per interval

    // The tile's image from the cache; empty while it is missing (a download is then started
    // unless one is running or no server is set). A cached file that does not decode stays empty.
    QImage GetTileImage(int col, int row, int zoom, bool hybrid);

    // As many connections as the network manager opens to one host: a request sent beyond them
    // would wait inside the manager, unseen, with its time running.
    static constexpr int kMaxSending = 6;

    int InFlight() const { return int(inFlight_.size()); } // waiting or sent
    int Sending() const { return sending_; }
    int RequestsStarted() const { return requestsStarted_; } // tiles asked of the server

signals:
    // A downloaded tile is in the cache and the map should repaint (throttled).
    void repaintWanted();

private:
    struct Key {
        int col, row, zoom;
        bool hybrid;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& k, size_t seed = 0) {
            return qHashMulti(seed, k.col, k.row, k.zoom, k.hybrid);
        }
    };
    void Start(const Key& key);
    void SendWaiting();
    void Send(const Key& key);
    void Finished(QNetworkReply* reply, const Key& key);
    void Arrived();

    QNetworkAccessManager* net_;
    QHash<Key, QNetworkReply*> inFlight_; // null while the tile waits for its turn
    QList<Key> waiting_;                  // oldest first
    int sending_ = 0;
    QCache<Key, QImage> images_; // decoded cache files; they never change once written
    QTimer repaintTimer_;
    bool repaintPending_ = false;
    int requestsStarted_ = 0;
};

} // namespace mapview
