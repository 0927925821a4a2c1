/*
 * Fills one issued NFS-e from the InfNfse of an ABRASF 2.02 answer. Each value is looked up among
 * direct children only, so the Numero of the NFS-e cannot be confused with the Numero of the RPS
 * nested deeper.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSBetha2_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "xml/nXmlConversores.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSBetha2);

namespace {
// The child element of local name `nome`; null when there is none.
TnXmlNode betha2Filho(const TnXmlNode& no, const QString& nome)
{
    // A null node gives a null child, which lets a chain of lookups go on past a missing element.
    if (no.IsNull()) return TnXmlNode();
    for (const TnXmlNode& f : no.ChildNodes())
        if (f.LocalName() == nome) return f;
    return TnXmlNode();
}
QString betha2Texto(const TnXmlNode& no, const QString& nome)
{
    const TnXmlNode f = betha2Filho(no, nome);
    return f.IsNull() ? QString() : f.Text();
}
} // namespace

void TConsultadorLoteRPSBetha2::AdicionarNfseGerada(const TnXmlNode& infNfse, TRetornoWS& r)
{
    // Writes into the last entry of the list, so the caller must have appended one first.
    TNFSeGerada& g = r.NFSeGeradas.last();
    g.Status = QStringLiteral("1");
    g.NumeroNfse = betha2Texto(infNfse, QStringLiteral("Numero"));
    g.CodigoVerificacao = betha2Texto(infNfse, QStringLiteral("CodigoVerificacao"));
    const QString emissao = betha2Texto(infNfse, QStringLiteral("DataEmissao"));
    QDateTime d;
    try {
        // For example, "2024-03-05T14:07:09" is stored as "05/03/2024 14:07:09".
        d = DateTimeXMLToDateTime(emissao);
    } catch (const EnException&) {
        d = QDateTime();
    }
    // An unreadable date is kept as read: the complement write reports it.
    g.DataEmissao = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : emissao;
    TnXmlNode rps = infNfse;
    // Goes down one level per name; if any level is missing, the node becomes null and the RPS
    // number and series stay empty.
    for (const char* nome : {"DeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "Rps", "IdentificacaoRps"})
        rps = betha2Filho(rps, QString::fromLatin1(nome));
    g.NumeroRps = betha2Texto(rps, QStringLiteral("Numero"));
    g.SerieRps = betha2Texto(rps, QStringLiteral("Serie"));
}
