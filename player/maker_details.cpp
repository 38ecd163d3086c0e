/*
 * Fills the maker's details from the MIRELO_MAKER_* build macros, read as UTF-8, and turns plain
 * mail and web addresses into URLs.
 */
#include "player/maker_details.h"

#include "player/maker_details_build.h"

MakerDetails BuiltInMakerDetails() {
    MakerDetails maker;
    maker.postalAddress = QString::fromUtf8(MIRELO_MAKER_POSTAL_ADDRESS);
    maker.postalCode = QString::fromUtf8(MIRELO_MAKER_POSTAL_CODE);
    maker.mailAddress = QString::fromUtf8(MIRELO_MAKER_MAIL);
    maker.messenger = QString::fromUtf8(MIRELO_MAKER_MESSENGER);
    maker.phone = QString::fromUtf8(MIRELO_MAKER_PHONE);
    maker.person = QString::fromUtf8(MIRELO_MAKER_PERSON);
    maker.site = QString::fromUtf8(MIRELO_MAKER_SITE);
    maker.newsPage = QString::fromUtf8(MIRELO_MAKER_NEWS_PAGE);
    return maker;
}

QUrl MailUrl(const QString& address) {
    return QUrl(QStringLiteral("mailto:") + address);
}

QUrl WebUrl(const QString& address) {
    const bool hasScheme = address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    return QUrl(hasScheme ? address : QStringLiteral("https://") + address);
}
