#pragma once

#include <QString>
#include <QUrl>

// The maker's contact details on the help window's support page. A detail left empty is not
// shown. Web addresses may leave out their "https://".
struct MakerDetails {
    QString postalAddress;
    QString postalCode;
    QString mailAddress;
    QString messenger; // the support instant-messaging number
    QString phone;
    QString person; // the person in charge
    QString site;
    QString newsPage; // where news of new versions appear
};

// The details this build was made with: the MIRELO_MAKER_* settings of the top CMakeLists.txt.
MakerDetails BuiltInMakerDetails();

QUrl MailUrl(const QString& address);
QUrl WebUrl(const QString& address);
