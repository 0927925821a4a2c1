/*
 * Keeps the files attached to a transaction and restricts the consult view of transactions by the
 * user's rights. Transacao sets the office and code that select the rows and that new rows
 * inherit, so it comes before any insert. Documents entered while the transaction has no code live
 * under code 0 until GravarComCodigo moves them to the real one and stores them. The consult view
 * rebuilds its condition from the rights each time its SQL is prepared.
 */
#include "nDovraDMDOVRAACERTODOC_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRAACERTODOC.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRAACERTODOC);
N_REGISTRAR_CLASSE(TnDovraDCDOVRAACERTODOC);
N_REGISTRAR_CLASSE(TnDovraDCDovraAcerto);

namespace {
const QString kArquivo = QStringLiteral("FOTOGRANDE");
}

void TnDovraDMDOVRAACERTODOC::Transacao(int codigoEscrit, int codigoAcerto)
{
    m_escrit = codigoEscrit;
    m_acerto = codigoAcerto;
    TnClientDataSet& ds = *nClientDataSet;
    // The dataset is closed first so that Abrir reads again with the new condition; the values
    // follow the order of the two placeholders.
    if (ds.Active()) ds.Close();
    ds.CondicaoExtra = QStringLiteral("t_t.CODIGOESCRIT = ? and t_t.CODIGOACERTO = ?");
    ds.ValoresCondicaoExtra = {codigoEscrit, codigoAcerto};
    Abrir();
}

void TnDovraDMDOVRAACERTODOC::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    // The key is filled before the base handler runs, so that whatever it does with the new row
    // finds office and code in place.
    ds.FieldByName(campos::DOVRAACERTODOC::CODIGOESCRIT)->SetValue(m_escrit);
    ds.FieldByName(campos::DOVRAACERTODOC::CODIGOACERTO)->SetValue(m_acerto);
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
}

void TnDovraDMDOVRAACERTODOC::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
    // A new document carries its file (stored rows were read without it).
    if (ds.State() == TnDataSetState::Insert && ds.FieldByName(kArquivo)->IsNull())
        throw EnField(QStringLiteral("NOMEARQUIVOBLOB"), QStringLiteral("Informe o arquivo do documento."));
}

QByteArray TnDovraDMDOVRAACERTODOC::Arquivo() const
{
    const TnClientDataSet& ds = *nClientDataSet;
    if (ds.IsEmpty()) return {};
    const TnField* f = ds.FieldByName(kArquivo);
    // Bytes loaded into the row win over the stored ones, so a file just chosen is returned even
    // before it is saved.
    if (!f->IsNull()) return f->Value().toByteArray();
    return PegarValorCampo(campos::DOVRAACERTODOC::Tabela, kArquivo,
                           TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ? and CODIGOVENDADOC = ?"),
                                      {ds.FieldByName(campos::DOVRAACERTODOC::CODIGOESCRIT)->Value(),
                                       ds.FieldByName(campos::DOVRAACERTODOC::CODIGOACERTO)->Value(),
                                       ds.FieldByName(campos::DOVRAACERTODOC::CODIGOVENDADOC)->Value()}))
        .toByteArray();
}

void TnDovraDMDOVRAACERTODOC::CarregarArquivo(const QString& nomeArquivo, const QByteArray& conteudo)
{
    TnClientDataSet& ds = *nClientDataSet;
    // In browse state an empty set gets a new row and otherwise the current row is edited; a row
    // already in insert or edit takes the file directly. The row is left unposted for the caller.
    if (ds.State() == TnDataSetState::Browse) {
        if (ds.IsEmpty()) ds.Append();
        else ds.Edit();
    }
    ds.FieldByName(campos::DOVRAACERTODOC::NOMEARQUIVOBLOB)->SetValue(nomeArquivo.left(200));
    ds.FieldByName(kArquivo)->SetValue(conteudo);
}

void TnDovraDMDOVRAACERTODOC::GravarComCodigo(int codigoAcerto)
{
    TnClientDataSet& ds = *nClientDataSet;
    // The loop below moves the cursor, so a row still being edited is settled first.
    ds.CheckBrowseMode();
    const int antes = m_acerto;
    const auto rechavear = [&ds](int codigo) {
        ds.DisableControls();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ds.Edit();
            ds.FieldByName(campos::DOVRAACERTODOC::CODIGOACERTO)->SetValue(codigo);
            ds.Post();
        }
        ds.EnableControls();
    };
    // Only the step from 0 to a real code changes keys: with m_acerto 0 and codigoAcerto 57 the
    // rows move to 57, while with m_acerto already 57 they are just saved.
    const bool novo = m_acerto == 0 && codigoAcerto > 0;
    if (novo) {
        rechavear(codigoAcerto);
        m_acerto = codigoAcerto;
        ds.ValoresCondicaoExtra = {m_escrit, m_acerto};
    }
    try {
        if (HouveAlteracoes()) Gravar();
    } catch (...) {
        // Nothing was stored: the documents wait under their old code.
        if (novo) {
            // After a failed save the rows go from 57 back to 0, together with the selection
            // values, so that a new attempt sees the same starting point. The exception goes on to
            // the caller.
            rechavear(antes);
            m_acerto = antes;
            ds.ValoresCondicaoExtra = {m_escrit, m_acerto};
        }
        throw;
    }
}

// ------------------------------------------------------------ transactions

QString TnDovraDCDovraAcerto::PegarVerificaSelecao()
{
    // Product 2 has to select an office; the others have to give both ends of the date range.
    return PegarProduto() == 2 ? QStringLiteral("CodigoEscrit") : QStringLiteral("DataAcerto_MAIORIGUAL;DataAcerto_MENORIGUAL");
}

QList<int> TnDovraDCDovraAcerto::FinalidadesSemLeitura()
{
    QList<int> r;
    for (int f : {1, 2, 3})
        if (!UsuarioTemDireito(0, f)) r << f;
    return r;
}

void TnDovraDCDovraAcerto::PrepararSQL()
{
    TnClientDataSet& ds = *nClientDataSet;
    const QList<int> negadas = FinalidadesSemLeitura();
    // With nothing denied, the condition of an earlier run has to be cleared, and an empty "not in
    // ()" would not be valid SQL.
    if (negadas.isEmpty()) {
        ds.CondicaoExtra.clear();
        ds.ValoresCondicaoExtra.clear();
        return;
    }
    QStringList marcas;
    QVariantList valores;
    // One placeholder per denied type: with 2 and 3 denied the text becomes "not in (?,?)" and the
    // values are 2 and 3.
    for (int f : negadas) {
        marcas << QStringLiteral("?");
        valores << f;
    }
    ds.CondicaoExtra = QStringLiteral("t_t.FINALIDADEACERTO not in (%1)").arg(marcas.join(u','));
    ds.ValoresCondicaoExtra = valores;
}
