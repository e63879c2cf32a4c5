#include "QtWebClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace platform::qt {

namespace {

engine::WebResponse networkFailure(std::string why) {
    engine::WebResponse response;
    response.isNetworkError = true;
    response.error = std::move(why);
    return response;
}

// Qt reports an HTTP error status as an error too, and those are answers. Its other errors
// (network, proxy, protocol, an abort) mean that no whole answer came, whatever the status said.
bool answered(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// An answer with a status is an answer, whatever the status; without one nothing came back.
engine::WebResponse responseOf(QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || !answered(reply.error())) return networkFailure(reply.errorString().toStdString());
    engine::WebResponse response;
    response.responseCode = status.toInt();
    response.isHttpError = response.responseCode >= 400;
    const QByteArray body = reply.readAll();
    response.text.assign(body.constData(), static_cast<std::size_t>(body.size()));
    if (response.isHttpError) response.error = "HTTP " + std::to_string(response.responseCode);
    return response;
}

}  // namespace

QtWebClient::QtWebClient(std::function<void()> wake, std::chrono::milliseconds timeout)
    : wake_(std::move(wake)), timeout_(timeout), manager_(std::make_unique<QNetworkAccessManager>()) {}

// Defined here, where QNetworkAccessManager is a complete type that unique_ptr can delete.
QtWebClient::~QtWebClient() = default;

engine::AsyncResult<engine::WebResponse> QtWebClient::get(const std::string& url) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = address.scheme();
    if (!address.isValid() || (scheme != "http" && scheme != "https") || address.host().isEmpty())
        return engine::AsyncResult<engine::WebResponse>::ready(networkFailure("not an http or https address: " + url));

    QNetworkRequest request(address);
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    QNetworkReply* reply = manager_->get(request);
    // Qt's transfer time-out only notices silence: an answer that drips a byte at a time never
    // trips it. The whole answer has the same time, and ends the same way (abort).
    QTimer::singleShot(timeout_, reply, [reply] { reply->abort(); });
    engine::AsyncResult<engine::WebResponse> result;
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, result, wake = wake_] {
        result.complete(responseOf(*reply));
        reply->deleteLater();
        if (wake) wake();
    });
    return result;
}

}  // namespace platform::qt
