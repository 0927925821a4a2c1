#pragma once
// The names the remittance process gives the files of the layouts that
// write into a chosen folder (and the one appended to the path of another
// layout), built from the run's cash account and the current date. The
// numbers read are those stored before the run: the layout then stores its
// own sequence.
#include <QDate>
#include <QString>

namespace TarvoNomeArquivoRemessa {

// One character per month: "1" to "9", then "O", "N" and "D".
QString PegarCodigoMesSicredi(const QDate& data);

// Beneficiary code (zeros on the left, five characters) + month code + day
// ("dd") + ".CRM".
QString GerarNomeArquivoSicredi400(int caixaConta, const QDate& data);
// "CBR" + "yyyymmdd" + file number (two digits at least; "01" when none) +
// ".REM".
QString GerarNomeArquivoSicoob240(int caixaConta, const QDate& data);
// "R400_" + account + digit + file number + "_0060_" + "ddmmyyyy" + "_" +
// file number + ".REM"; raises when the account, its digit or the file
// number is missing.
QString GerarNomeArquivoUnicred400(int caixaConta, const QDate& data);
// As the one above, beginning with "cb".
QString GerarNomeArquivoUniPrime400(int caixaConta, const QDate& data);

// The folder followed by exactly one separator.
QString PastaComSeparador(const QString& pasta);

// The file of a remittance run: layouts 7, 16, 26, 29 and 32 write into the
// folder `pasta` under the name of their rule (Sicredi; R400_; CBR for 26,
// 29 and 32); layout 47 appends its "cb" name to `caminho` as it is; every
// other layout writes `caminho` unchanged.
QString NomeArquivo(int leiaute, int caixaConta, const QString& pasta, const QString& caminho, const QDate& data);

} // namespace TarvoNomeArquivoRemessa
