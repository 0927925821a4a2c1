/*
 * Runs the financial audit in three steps that depend on their order: the parameters are read, one
 * query's findings are sorted into groups in memory, and the grid is filled from those groups. A
 * finding row holds a number in Obj, which leads through m_indice to a group and a position inside
 * it; that is how the current row is turned back into its finding. Opening a finding goes either
 * to the work area, for the transaction types, or to a registration located by the finding's key.
 * Afterwards the three steps run again, so pointers to findings do not outlive an opening.
 */
#include "TarvoDPAuditoriaDados_U.h"
#include "data/nDicionario.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nFormInterface.h"
#include "registration/nIntegracaoContabil.h"
#include "transacoes/AbrirTransacaoAreaTrabalho.h"
#include <QScopeGuard>

N_REGISTRAR_CLASSE(TTarvoDPAuditoriaDados);

namespace {
namespace audGa = campos::GradeAuditoria;
namespace audCat = TnAuditoriaCatalogo;

// A key value in the type of the key field it is compared with.
QVariant AudValorDoCampo(const TnField& f, const QVariant& v)
{
    // Keys reach the search as text, so for integer fields "123 " becomes the number 123. Text
    // that is not a whole number is passed on unchanged, as are values for fields of other types.
    switch (f.DataType()) {
    case TnFieldType::Smallint:
    case TnFieldType::Integer:
    case TnFieldType::Largeint: {
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : v;
    }
    default: return v;
    }
}
void AudEsvaziar(TnClientDataSet& ds)
{
    // Closing and creating the set again leaves it open with its fields and no rows.
    ds.Close();
    ds.CreateDataSet();
}
} // namespace

void TTarvoDPAuditoriaDados::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // m_grade owns the grid's data set; the public nClientDataSet is a plain pointer to the same
    // object and must not be deleted.
    m_grade = std::make_unique<TnClientDataSet>();
    nClientDataSet = m_grade.get();
    nClientDataSet->Name = QStringLiteral("nClientDataSet");
    // The fields have to be there before CreateDataSet, which builds the set from them.
    nCriarCampos(*nClientDataSet, Recurso().Fields, Recurso().Arquivo);
    nClientDataSet->LogChanges = false;
    nClientDataSet->CreateDataSet();
    // The defaults are assigned here, so a replacement for any of the three must be set after this
    // method has run.
    MostrarCadastro = [](TnDataModule& dm) { nMostrarFormModal(&dm); };
    MostrarIntegracao = [](IDMComIntegracaoContabil& dm) { dm.AbrirIntegracaoContabil(); };
    AbrirTransacao = [this](int codigoEscrit, const QString& acerto) { AbrirTransacaoNaArea(codigoEscrit, acerto); };
}

void TTarvoDPAuditoriaDados::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // Without a form there is nothing to configure and the hook is not called.
    if (form) nExecutarGancho(GanchoFormAuditoriaDados, *this, form);
}

void TTarvoDPAuditoriaDados::Executar()
{
    TnDMPowerParam::Executar();
    CarregarParametros();
    CarregarAuditorias();
    CarregarDadosGrid();
}

void TTarvoDPAuditoriaDados::CarregarParametros()
{
    m_parAuditoria = Param(QStringLiteral("pAuditoria")).GetAsString();
    // A group's heading ticked ("Cadastros", "Movimentos") stands for every
    // audit under it, as the list shows them (its items marked "*").
    QStringList grupos = m_parAuditoria.split(u';', Qt::SkipEmptyParts);
    // Blanks around the values are removed because both the comparisons below and GrupoSelecionado
    // look for the bare number.
    for (QString& g : grupos) g = g.trimmed();
    const QList<TnOpcaoLista> opcoes = OpcoesLista(Param(QStringLiteral("pAuditoria")).Itens);
    for (int i = 0; i < opcoes.size(); ++i) {
        if (opcoes[i].Caption.startsWith(u'*') || !grupos.contains(opcoes[i].Valor.trimmed())) continue;
        // The items of a heading are the "*" captions that follow it, up to the next caption
        // without one. If a ticked heading has value 0 and its items have 1 and 2, "0" becomes
        // "0;1;2"; items already ticked are not added twice.
        for (int j = i + 1; j < opcoes.size() && opcoes[j].Caption.startsWith(u'*'); ++j)
            if (!grupos.contains(opcoes[j].Valor.trimmed())) grupos << opcoes[j].Valor.trimmed();
    }
    m_parAuditoria = grupos.join(u';');
    m_dataIni = Param(QStringLiteral("pDataIni")).GetAsDate();
    m_dataFim = Param(QStringLiteral("pDataFim")).GetAsDate();
    m_codigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    // Equal dates pass and audit a single day. The exception comes before the previous findings
    // are cleared, so the old grid stays as it was.
    if (m_dataIni > m_dataFim) throw EnException(MsgDataInvertida());
}

bool TTarvoDPAuditoriaDados::GrupoSelecionado(int grupo) const
{
    // The leading ";" lets the first value match like the others: "1;6" is searched as ";1;6".
    // Nothing marks the end of the number, so this relies on group numbers of one digit; group 1
    // would also match a ticked 10.
    return (QStringLiteral(";") + m_parAuditoria).contains(QStringLiteral(";") + QString::number(grupo));
}

void TTarvoDPAuditoriaDados::CarregarAuditorias()
{
    // The previous findings go, and the grid rows that point at them too.
    m_grupos.clear();
    m_indice.clear();
    AudEsvaziar(*nClientDataSet);
    const TnCondicao sql = audCat::MontarSQLAuditorias([this](int g) { return GrupoSelecionado(g); }, m_codigoEscrit,
                                                    m_dataIni, m_dataFim);
    // No group with a statement was ticked: the lists are already empty, and the grid will be too.
    if (sql.IsEmpty()) return;
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(sql.Sql, sql.Valores);
    // The guard releases the query's data set and hides the progress display on an exception as
    // well.
    const auto fim = qScopeGuard([this, &ds] {
        SetProgressoVisivel(false);
        nDMSQLDataSet().DestruirSQL(ds);
    });
    SetProgressoVisivel(true);
    // Counted before a filter is set, so it covers the findings of the whole query.
    ConfigurarProgressoTotal(ds->RecordCount());
    // One pass per value of TnGrupoAuditoriaEnum, 0 to 9. A new group numbered above 9 needs this
    // limit raised, or its rows would be left out.
    for (int g = 0; g <= 9; ++g) {
        ds->SetFiltered(false);
        // The filter is replaced while switched off, and it holds its own copy of the group
        // number.
        ds->Filter = [g](const TnClientDataSet& d) { return d.FieldByName(campos::SqlAuditorias::GRUPO)->AsInteger() == g; };
        ds->SetFiltered(true);
        // A group without findings gets no entry, and therefore no heading row in the grid.
        if (ds->IsEmpty()) continue;
        TnGrupoAuditorias grupo;
        grupo.Grupo = g;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            IncProgressoTotal();
            TnAuditoriaFin a;
            // The AUD column has to carry the numbers of TnTipoAuditoria, since they are converted
            // without a check.
            a.TipoAuditoria = TnTipoAuditoria(ds->FieldByName(campos::SqlAuditorias::AUD)->AsInteger());
            a.Chave = ds->FieldByName(campos::SqlAuditorias::CHAVE)->AsString();
            a.Descricao = ds->FieldByName(campos::SqlAuditorias::DESCR)->AsString();
            a.Doc = audCat::DocDaAuditoria(a.TipoAuditoria, ds->FieldByName(campos::SqlAuditorias::DOC)->AsString());
            grupo.Auditorias.push_back(a);
        }
        m_grupos.push_back(std::move(grupo));
    }
}

void TTarvoDPAuditoriaDados::CarregarDadosGrid()
{
    TnClientDataSet* ds = nClientDataSet;
    ds->DisableControls();
    SetProgressoVisivel(true);
    // Whichever way the method ends, the cursor goes back to the first row and the controls are
    // switched on again.
    const auto fim = qScopeGuard([this, ds] {
        SetProgressoVisivel(false);
        if (!ds->IsEmpty()) ds->First();
        ds->EnableControls();
    });
    AudEsvaziar(*ds);
    ConfigurarProgressoTotal(int(m_grupos.size()));
    m_indice.clear();
    for (size_t gi = 0; gi < m_grupos.size(); ++gi) {
        const TnGrupoAuditorias& g = m_grupos[gi];
        ds->Append();
        ds->FieldByName(audGa::Cadastro)->SetAsString(audCat::DescricaoGrupo(g.Grupo));
        ds->FieldByName(audGa::Cabecalho)->SetAsInteger(1);
        ds->Post();
        for (size_t ai = 0; ai < g.Auditorias.size(); ++ai) {
            IncProgressoTotal();
            const TnAuditoriaFin& a = g.Auditorias[ai];
            ds->Append();
            ds->FieldByName(audGa::Cadastro)->SetAsString(audCat::DescricaoCadastro(a.TipoAuditoria));
            ds->FieldByName(audGa::Cabecalho)->SetAsInteger(0);
            ds->FieldByName(audGa::Auditoria)->SetAsString(audCat::TextoAuditoria(a).left(400));
            // The list's size before the append is the position the finding is about to take. Two
            // groups with 2 and 1 findings give Obj 0, 1 and 2, standing for (0,0), (0,1) and
            // (1,0).
            ds->FieldByName(audGa::Obj)->SetAsInteger(int(m_indice.size()));
            m_indice.emplace_back(gi, ai);
            ds->Post();
        }
    }
}

const TnAuditoriaFin* TTarvoDPAuditoriaDados::AuditoriaSelecionada() const
{
    TnClientDataSet* ds = nClientDataSet;
    if (!ds->Active() || ds->IsEmpty() || ds->Eof()) return nullptr;
    // Heading rows are posted without an Obj, so they have no finding to return.
    if (ds->FieldByName(audGa::Cabecalho)->AsInteger() == 1 || ds->FieldByName(audGa::Obj)->IsNull()) return nullptr;
    const int obj = ds->FieldByName(audGa::Obj)->AsInteger();
    if (obj < 0 || size_t(obj) >= m_indice.size()) return nullptr;
    const auto [gi, ai] = m_indice[size_t(obj)];
    // Points into m_grupos and holds until the next run clears it; a caller that starts a run must
    // copy the finding first.
    return &m_grupos[gi].Auditorias[ai];
}

QVariantList TTarvoDPAuditoriaDados::ValoresChave(const TnAuditoriaFin& a) const
{
    // The values must come in the order of the registration's primary key, because AbrirCadastro
    // pairs them by position.
    switch (a.TipoAuditoria) {
    case ttaServicoContrato:
    case ttaContaRecebDifDebCred:
    case ttaContaPagarDifDebCred: return {m_codigoEscrit, a.Chave};
    case ttaNotaFiscalDifDebCred: {
        // The key is number, "|", series.
        const qsizetype barra = a.Chave.indexOf(QLatin1Char('|'));
        // Key "123|A" gives the office, then series "A", then number "123". A key without a bar
        // goes whole into the series, with an empty number.
        return {m_codigoEscrit, a.Chave.mid(barra + 1), a.Chave.left(barra < 0 ? 0 : barra)};
    }
    // The account or cash account lacks its row in the accounting-table
    // registration: there is no row to search, it opens as it stands.
    case ttaContaCRSemTab:
    case ttaContaCaixaRecebSemTab:
    // The two transaction types are opened by AbrirTransacao and do not come to the registration
    // search.
    case ttaTransDifDebCred:
    case ttaTransDifRateioCC: return {};
    default: return {a.Chave};
    }
}

void TTarvoDPAuditoriaDados::AbrirAuditoriaSelecionada()
{
    const TnAuditoriaFin* atual = AuditoriaSelecionada();
    // On a heading row or an empty grid nothing opens and the audit is not run again.
    if (!atual) return;
    const TnAuditoriaFin a = *atual; // the rerun below discards the findings
    if (a.TipoAuditoria == ttaTransDifDebCred || a.TipoAuditoria == ttaTransDifRateioCC)
        AbrirTransacao(m_codigoEscrit, a.Chave);
    else
        AbrirCadastro(a);
    // The default registration form is modal, so this runs after it closes, and a record put right
    // there drops out of the list. If opening throws, the present findings stay.
    Executar();
}

void TTarvoDPAuditoriaDados::AbrirCadastro(const TnAuditoriaFin& a)
{
    const QString classe = audCat::ClasseCadastro(a.TipoAuditoria);
    TnDataModule* dm = CriarDMNovo(classe);
    if (!dm) throw EnException(QStringLiteral("O cadastro %1 não está disponível: a classe %2 não está registrada.")
                                   .arg(audCat::DescricaoCadastro(a.TipoAuditoria), classe));
    TnDMGuard guarda(dm);
    auto* reg = dynamic_cast<TnDMClientDataSet*>(dm);
    if (!reg) throw EnException(QStringLiteral("A classe %1 não é um cadastro.").arg(classe));
    // The registration must be open before its key can be searched.
    reg->Abrir();
    const QVariantList valores = ValoresChave(a);
    if (!valores.isEmpty()) {
        const QStringList chave = reg->ChavePrimaria().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QStringList camposBusca;
        QVariantList valoresBusca;
        // Stops at the shorter of the two lists: with fewer values than key fields, the search
        // uses the leading fields alone.
        for (qsizetype i = 0; i < valores.size() && i < chave.size(); ++i) {
            const QString campo = chave[i].trimmed();
            camposBusca << campo;
            valoresBusca << AudValorDoCampo(*reg->Campo(campo), valores[i]);
        }
        // A finding whose record is gone stops here, so the form does not open on some other
        // record.
        if (camposBusca.isEmpty() || !reg->nClientDataSet->Locate(camposBusca.join(QLatin1Char(';')), valoresBusca)) {
            QStringList textos;
            for (const QVariant& v : valores) textos << v.toString();
            throw EnException(QStringLiteral("Registro não encontrado no cadastro %1 (chave %2).")
                                  .arg(audCat::DescricaoCadastro(a.TipoAuditoria), textos.join(QStringLiteral(", "))));
        }
    }
    if (a.TipoAuditoria == ttaContaRecebDifDebCred || a.TipoAuditoria == ttaNotaFiscalDifDebCred
        || a.TipoAuditoria == ttaContaPagarDifDebCred) {
        // For the three debit and credit differences the postings come before the form. A
        // registration that does not offer them goes straight to its form.
        if (auto* integracao = dynamic_cast<IDMComIntegracaoContabil*>(dm)) MostrarIntegracao(*integracao);
    }
    MostrarCadastro(*dm);
}

void TTarvoDPAuditoriaDados::AbrirTransacaoNaArea(int codigoEscrit, const QString& acerto)
{
    // The work area, where its library is loaded: its form shown and the
    // transaction in its tab.
    if (nExecutarGancho(GanchoAbrirTransacaoAreaTrabalho, codigoEscrit, acerto.trimmed().toInt(), QDate::currentDate()))
        return;
    TnDataModule* area = CriarDM(QStringLiteral("TnDovraDPAreaTrabalho"));
    if (!area) throw EnException(QStringLiteral("A área de trabalho não está disponível."));
    // Null both when the module cannot be created and when it is not a parameter module; either
    // way the run stops with the message.
    auto* dp = dynamic_cast<TnDMPowerParam*>(CriarDM(QStringLiteral("TnDovraDPTransacao"), nullptr,
                                                     QStringLiteral("DPAreaTrabalho")));
    if (!dp) throw EnException(QStringLiteral("A transação não está disponível."));
    // The parameters must be filled before Executar, which is what opens the transaction on this
    // path.
    dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(codigoEscrit);
    dp->Param(QStringLiteral("pCodigoAcerto")).SetAsInteger(acerto.trimmed().toInt());
    dp->Param(QStringLiteral("pDataOper")).SetAsDate(QDate::currentDate());
    dp->Executar();
}
