/*
 * Serves the control protocol over TCP on the loopback address. Each accepted socket gets a CLIENT
 * with a CONTROL of its own: read() cuts the incoming bytes into lines and submits them, and the
 * answers are fetched by polling the CONTROL, after each read and on a 1 ms timer while anyone is
 * connected.
 */
#include "platform/qt/control_server.h"

#include <QTcpSocket>

CONTROL_SERVER::CONTROL_SERVER(CONTROL_TARGET& t) : target(t) {
    connect(&server, &QTcpServer::newConnection, this, [this] { accept(); });
    connect(&timer, &QTimer::timeout, this, [this] { poll(); });
}

CONTROL_SERVER::~CONTROL_SERVER() {
    // The last answers (that of "quit") go out before the connections close.
    for (auto& client : clients) {
        // Disconnected first, because flushing or waiting can emit the socket's disconnected
        // signal, whose handler erases from clients while this loop walks it.
        client->socket->disconnect(this);
        client->socket->flush();
        client->socket->waitForBytesWritten(1000);
    }
}

bool CONTROL_SERVER::listen(int port, std::string& error) {
    if (server.listen(QHostAddress::LocalHost, quint16(port))) return true;
    error = "cannot listen on 127.0.0.1 port " + std::to_string(port) + ": " +
            server.errorString().toStdString();
    return false;
}

void CONTROL_SERVER::machine_replacing() {
    for (auto& client : clients)
        send(*client, client->control->machine_replacing());
}

void CONTROL_SERVER::accept() {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        auto client = std::make_unique<CLIENT>();
        client->socket = socket;
        client->control = std::make_unique<CONTROL>(target);
        // The handlers below keep this pointer. It stays valid when the vector grows, since only
        // the unique_ptr moves, not the CLIENT.
        CLIENT* c = client.get();
        clients.push_back(std::move(client));
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { read(*c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] {
            for (auto at = clients.begin(); at != clients.end(); ++at)
                if (at->get() == c) {
                    // The socket is still emitting the signal handled here, so its deletion waits
                    // for the event loop.
                    c->socket->deleteLater();
                    clients.erase(at);
                    break;
                }
            if (clients.empty()) timer.stop();
        });
    }
    if (!clients.empty() && !timer.isActive()) timer.start(1);
}

void CONTROL_SERVER::read(CLIENT& client) {
    client.partial += client.socket->readAll();
    qsizetype start = 0;
    // Takes the finished lines only: from "a\nb\nc" it submits a and b, and c stays in partial for
    // the next read.
    for (qsizetype end; (end = client.partial.indexOf('\n', start)) >= 0; start = end + 1) {
        QByteArray line = client.partial.mid(start, end - start);
        if (line.endsWith('\r')) line.chop(1);
        // A line that grew too long is answered with the error of an overlong line.
        if (client.overlong) line = QByteArray(qsizetype(CONTROL::longest_line) + 1, ' ');
        client.overlong = false;
        client.control->submit(line.toStdString());
    }
    client.partial.remove(0, start);
    if (qsizetype(client.partial.size()) > qsizetype(CONTROL::longest_line)) {
        // The bytes are dropped, so an endless line cannot pile up in memory; the flag remembers
        // it until the line's end comes.
        client.partial.clear();
        client.overlong = true;
    }
    send(client, client.control->poll());
}

void CONTROL_SERVER::poll() {
    for (std::size_t i = 0; i < clients.size(); ++i)
        send(*clients[i], clients[i]->control->poll());
}

void CONTROL_SERVER::send(CLIENT& client, const std::vector<std::string>& answers) {
    for (const std::string& answer : answers) {
        client.socket->write(answer.data(), qint64(answer.size()));
        client.socket->write("\n", 1);
    }
}
