/*
 * Keeps bank codes within range and stops the deletion of a bank that other tables refer to. The
 * delete hook takes the code from the delta record, asks UsosDoBanco for the captions of the
 * tables naming it, and throws if there are any.
 */
#include "cadastros/KestuDMBanco_U.h"
#include "campos/AGENCIA.h"
#include "campos/BANCO.h"
#include "campos/CAIXACONTA.h"
#include "campos/DOVRACHEQUE.h"
#include "core/nExceptions.h"
#include "data/nDataSetProvider.h"
#include "data/nSQLDataSet.h"

N_REGISTRAR_CLASSE(TKestuDMBanco);

QStringList TKestuDMBanco::UsosDoBanco(int codigoBanco)
{
    // One condition serves the three tables because each names the bank in a column called
    // CODIGOBANCO.
    const TnCondicao doBanco(QStringLiteral("CODIGOBANCO = ?"), {codigoBanco});
    const std::pair<QString, QString> tabelas[] = {{campos::AGENCIA::Tabela, QStringLiteral("Agências")},
                                                   {campos::CAIXACONTA::Tabela, QStringLiteral("Contas Caixa")},
                                                   {campos::DOVRACHEQUE::Tabela, QStringLiteral("Cheques")}};
    QStringList usos;
    for (const auto& [tabela, nome] : tabelas)
        if (PegarTemRegistro(tabela, doBanco)) usos << nome;
    return usos;
}

void TKestuDMBanco::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    const TnField* codigo = Campo(campos::BANCO::CODIGOBANCO);
    // A null code passes this check; 0 and 1000 are refused, 1 and 999 accepted.
    if (codigo && !codigo->IsNull() && (codigo->AsInteger() < 1 || codigo->AsInteger() > 999))
        throw EnField(codigo->FieldName(), KestuSCodigoBancoInvalido());
}

void TKestuDMBanco::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                                       bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    if (kind != TnUpdateKind::Delete) return;
    const QVariant antigo = delta.OldValue(campos::BANCO::CODIGOBANCO);
    const int codigo = (antigo.isNull() ? delta.Value(campos::BANCO::CODIGOBANCO) : antigo).toInt();
    const QStringList usos = UsosDoBanco(codigo);
    if (usos.isEmpty()) return;
    const QVariant nome = delta.OldValue(campos::BANCO::NOMEBANCO);
    // The code is padded, so 1 shows as "001". The name and the uses go in through a single arg
    // call, so a "%3" inside a bank's name stays plain text.
    throw EnException(KestuSBancoEmUso()
                          .arg(codigo, 3, 10, QChar(u'0'))
                          .arg((nome.isNull() ? delta.Value(campos::BANCO::NOMEBANCO) : nome).toString().trimmed(),
                               usos.join(QStringLiteral(", "))));
}
