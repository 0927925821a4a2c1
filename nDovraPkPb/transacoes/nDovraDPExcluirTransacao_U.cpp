/*
 * Lists stored transactions by filter, lets the user mark rows and deletes the marked ones when
 * saving. A run copies the parameters into members, builds the statement from them and fills the
 * grid, keeping a snapshot of each transaction as it was read. Marking changes just the grid and a
 * counter, and that counter decides whether there is something to save. Saving walks the grid and
 * deletes each marked transaction in its own database transaction, after comparing it with its
 * snapshot; a failure stays listed and marked while the others go on. Rows, snapshots and counter
 * describe the same run and must be reset together.
 */
#include "nDovraDPExcluirTransacao_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/Transacao.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nLinhaLida.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMSelecao.h"
#include <QSqlQuery>

// Fields of the lists of the transactions to delete (made in DataModuleCreate).
namespace campos::nDovraDPExcluirTransacao {
const QString ValorAcerto = QStringLiteral("ValorAcerto");
const QString TipoOperacao = QStringLiteral("TipoOperacao");
const QString CodigoAcerto = QStringLiteral("CodigoAcerto");
} // namespace campos::nDovraDPExcluirTransacao

N_REGISTRAR_CLASSE(TnDovraDPExcluirTransacao);

namespace {

// Must match the field name given in DataModuleCreate letter for letter, spelling included, as the
// mark is found by this name.
const QString kMarca = QStringLiteral("ExluirTransacao");
const QString kFinalidade = QStringLiteral("Finalidade");

// Turns whatever invalid date the parameter gives into a null one, so later tests need just
// isValid.
QDate dataDoParametro(const TnParamItem& p)
{
    const QDate d = p.GetAsDate();
    return d.isValid() ? d : QDate();
}

// Reads a date column that may arrive as date, date with time or ISO text; of a text the first ten
// characters count. Null gives an invalid date.
QDate lerDataExclusao(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// A condition of FilterInterval with its values appended to the statement.
void acrescentar(QString& sql, QVariantList& valores, const QString& coluna, const QString& lista)
{
    // Text and values are added in one step, which keeps the placeholders and the bound values in
    // the same order. An empty list adds neither, so the filter is simply absent.
    const TnCondicao c = FilterInterval(coluna, lista, true);
    if (c.IsEmpty()) return;
    sql += c.Sql + u' ';
    valores += c.Valores;
}

} // namespace

TnDovraDPExcluirTransacao::TnDovraDPExcluirTransacao() = default;
TnDovraDPExcluirTransacao::~TnDovraDPExcluirTransacao() = default;

void TnDovraDPExcluirTransacao::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // Saving is what performs the deletion here, so the action is switched on for this process.
    SetActionGravar(true);
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("nClientDataSet");
    // The fields are read-only for the user; the mark is changed through marcar and Cancelar.
    const auto campo = [this](const char* nome, TnFieldType tipo, const QString& rotulo, int tamanho = 0, int precisao = 0) {
        TnField* f = m_cds->AddField(QString::fromLatin1(nome), tipo, tamanho, precisao);
        f->DisplayLabel = rotulo;
        f->ReadOnly = true;
        return f;
    };
    campo("CodigoAcerto", TnFieldType::Integer, QStringLiteral("Transação"));
    campo("DataAcerto", TnFieldType::Date, QStringLiteral("Data"));
    // The names shown for the codes come from the parameter's own choices, so the filter and the
    // column use the same texts.
    campo("Finalidade", TnFieldType::Smallint, QStringLiteral("Finalidade"))->Definicao.NomesValores =
        Param(QStringLiteral("pFinalidade")).Itens;
    campo("TipoOperacao", TnFieldType::Smallint, QStringLiteral("Tipo Operação"))->Definicao.NomesValores =
        Param(QStringLiteral("pOperacao")).Itens;
    campo("ValorAcerto", TnFieldType::Decimal, QStringLiteral("Valor"), 2, 18);
    campo("CodigoUsuario", TnFieldType::Integer, QStringLiteral("Usuário"));
    campo("DataAlteracao", TnFieldType::DateTime, QStringLiteral("Última Alteração"));
    campo("OrigemDado", TnFieldType::Integer, QStringLiteral("Origem Dado"))->Definicao.NomesValores =
        Param(QStringLiteral("pOrigemDadoCL")).Itens;
    campo("ExluirTransacao", TnFieldType::Smallint, QStringLiteral("Excluir"))->Definicao.NomesValores = {
        QStringLiteral("Sim=1"), QStringLiteral("Não=0")};
    m_cds->CreateDataSet();
    // Attached at the end, when the dataset exists. DepoisConfigurar calls the same handler once
    // by hand to set the initial state.
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { aoMudarParametro(p); };
}

void TnDovraDPExcluirTransacao::AntesConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::AntesConfigurar(form);
    // Product 0 identifies a receivable by its document number, the others by the code of its
    // header. montarSql makes the same distinction, so the two must change together.
    const bool edicao0 = PegarProduto() == 0;
    TnParamItem& receber = Param(QStringLiteral("pContaReceber"));
    receber.Dicionario = edicao0 ? QStringLiteral("NumeroDctoCR") : QStringLiteral("CodigoReceberCab");
    receber.Caption = edicao0 ? QStringLiteral("Nº Documento") : QStringLiteral("Conta a Receber");
    Param(QStringLiteral("pSerieNS")).Visible = edicao0;
    Param(QStringLiteral("pNumeroNS")).Visible = edicao0;
}

void TnDovraDPExcluirTransacao::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    TnParamItem& escrit = Param(QStringLiteral("pCodigoEscrit"));
    // With product 0 the office is a visible and required choice.
    if (PegarProduto() == 0) {
        escrit.Visible = true;
        escrit.Required = true;
    }
    // An office already set is kept; otherwise the one of the connection's selection is used.
    if (escrit.IsNull()) {
        const TnParamSelecao* s = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
        if (s && !s->IsNull()) escrit.SetAsInteger(s->AsInteger());
    }
    Param(QStringLiteral("pOrigemDadoCL")).Enabled = true;
    // Brings the dependent parameters in line with the operation already chosen, before the form
    // hook runs.
    aoMudarParametro(Param(QStringLiteral("pOperacao")));
    if (form) nExecutarGancho(GanchoFormExcluirTransacao, *this, form);
    m_temAlteracao = false;
    setTemAlteracao();
}

void TnDovraDPExcluirTransacao::aoMudarParametro(TnParamItem& p)
{
    // Just the operation drives the others. If emptying a parameter below reports a change of its
    // own, that call ends here.
    if (p.Nome.compare(QStringLiteral("pOperacao"), Qt::CaseInsensitive) != 0) return;
    const QStringList itens = p.GetAsLista();
    // The operation is a list, so both can be true: with "1;2" the payable and the receivable
    // inputs are enabled. With neither 1 nor 2 the person is switched off as well.
    const bool pagamento = itens.contains(QStringLiteral("2"));
    const bool recebimento = itens.contains(QStringLiteral("1"));
    const auto habilitar = [this](const char* nome, bool v) {
        TnParamItem& x = Param(QString::fromLatin1(nome));
        x.Enabled = v;
        // A parameter that is switched off is emptied.
        if (!v && !x.IsNull()) x.SetValue(QVariant());
    };
    habilitar("pCodigoPessoaFin", pagamento || recebimento);
    habilitar("pCodigoPagarCab", pagamento);
    habilitar("pContaReceber", recebimento);
    // For other products these two are hidden by AntesConfigurar and ignored by Executar.
    if (PegarProduto() == 0) {
        habilitar("pSerieNS", recebimento);
        habilitar("pNumeroNS", recebimento);
    }
    if (Form()) Form()->AtualizarParametros();
}

// The state is derived from the counter, so whoever changes FCountTransSelect must call this
// afterwards, or the listeners keep the old state.
void TnDovraDPExcluirTransacao::setTemAlteracao()
{
    m_temAlteracao = FCountTransSelect > 0;
    if (OnEstadoAlterado) OnEstadoAlterado();
}

void TnDovraDPExcluirTransacao::Executar()
{
    TnDMPowerParam::Executar();
    // Joins a list parameter with semicolons, the form FilterInterval receives; an empty text
    // means no filter.
    const auto texto = [this](const char* nome) { return Param(QString::fromLatin1(nome)).GetAsLista().join(u';').trimmed(); };
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FOperacao = texto("pOperacao");
    FFinalidade = texto("pFinalidade");
    FCodigoAcerto = texto("pCodigoAcerto");
    FCodigoConta = texto("pCodigoConta");
    FCodigoPessoaFin = texto("pCodigoPessoaFin");
    FCodigoUsuario = texto("pCodigoUsuario");
    FOrigemDado = texto("pOrigemDadoCL");
    FDataInicial = dataDoParametro(Param(QStringLiteral("pDataInicial")));
    FDataFinal = dataDoParametro(Param(QStringLiteral("pDataFinal")));
    // Either date may be missing, which leaves that side of the period open; they are compared
    // when both are there.
    if (FDataInicial.isValid() && FDataFinal.isValid() && FDataInicial > FDataFinal)
        throw EnParam(QStringLiteral("pDataFinal"), nDovraSDataFinalMenor);
    // Texts that are no number count as not given.
    m_temValor = false;
    const TnParamItem& valor = Param(QStringLiteral("pValor"));
    if (!valor.IsNull() && !valor.GetAsString().trimmed().isEmpty()) {
        try {
            FValorAcerto = valor.GetAsDecimal();
            // Zero is a real filter and finds transactions of exactly 0, while a negative value
            // counts as not given. FValorAcerto may hold an earlier run's value, so montarSql
            // looks at m_temValor and not at the amount.
            m_temValor = !(FValorAcerto < Decimal());
        } catch (const EnException&) {
            m_temValor = false;
        }
    }
    FContaPagar = Param(QStringLiteral("pCodigoPagarCab")).GetAsInteger();
    FContaReceber = Param(QStringLiteral("pContaReceber")).GetAsString().trimmed();
    if (PegarProduto() == 0) {
        FSerieNS = Param(QStringLiteral("pSerieNS")).GetAsString().trimmed();
        FNumeroNS = Param(QStringLiteral("pNumeroNS")).GetAsInteger();
    } else {
        // Cleared so that values of an earlier run cannot reach the receivable filter in
        // montarSql.
        FSerieNS.clear();
        FNumeroNS = 0;
    }

    m_cds->DisableControls();
    while (!m_cds->IsEmpty()) {
        m_cds->First();
        m_cds->Delete();
    }
    // The counter and the snapshots belong to the rows just removed. A snapshot left behind would
    // be compared with a transaction listed anew.
    FCountTransSelect = 0;
    m_lidas.clear();
    try {
        // Inside the try, so that an error while composing the filters also enables the controls
        // again.
        montarSql();
        QSqlQuery q = nDMConexao().Executar(m_sql, m_valores);
        while (q.next()) {
            m_cds->Append();
            const auto set = [this](const char* campo, const QVariant& v) { m_cds->FieldByName(QString::fromLatin1(campo))->SetValue(v); };
            set("CodigoAcerto", q.value(0));
            set("DataAcerto", lerDataExclusao(q.value(1)));
            set("Finalidade", q.value(2));
            set("TipoOperacao", q.value(3));
            m_cds->FieldByName(campos::nDovraDPExcluirTransacao::ValorAcerto)->SetAsDecimal(Decimal::fromVariant(q.value(4), 2));
            if (!q.value(5).isNull()) set("CodigoUsuario", q.value(5));
            if (!q.value(6).isNull()) set("DataAlteracao", q.value(6).toDateTime());
            if (!q.value(7).isNull()) set("OrigemDado", q.value(7));
            set("ExluirTransacao", 0);
            m_cds->Post();
            // The transaction as listed, its change time first.
            TnLinhaLida l;
            l.Tabela = QStringLiteral("DOVRAACERTO");
            l.Chave = TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"), {FCodigoEscrit, q.value(0)});
            l.Colunas = QStringList{QStringLiteral("DATAHORAALTERACAO"), QStringLiteral("DATAACERTO"), QStringLiteral("TIPOACERTO"),
                                    QStringLiteral("FINALIDADEACERTO"), QStringLiteral("VALORACERTO"),
                                    QStringLiteral("CODIGOUSUARIO"), QStringLiteral("ORIGEMDADO")};
            // Paired by position with Colunas, whose order differs from the select:
            // DATAHORAALTERACAO comes first and takes q.value(6), TIPOACERTO comes third and takes
            // q.value(2). A column added to one list needs its partner in the other. The raw query
            // values are kept, not the converted ones of the grid.
            l.Valores = QVariantList{q.value(6), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(7)};
            l.Nome = QStringLiteral("Transação Nº %1").arg(q.value(0).toInt());
            // Filed under the transaction's code, by which excluir finds it.
            m_lidas.insert(q.value(0).toInt(), l);
        }
        // The loaded rows become the base state instead of pending insertions.
        m_cds->MergeChangeLog();
    } catch (...) {
        // Rows read before the error stay in the grid. The state is announced here too, so
        // listeners learn that no row is marked.
        m_cds->First();
        m_cds->EnableControls();
        setTemAlteracao();
        throw;
    }
    m_cds->First();
    m_cds->EnableControls();
    setTemAlteracao();
}

// Composes the statement from the members Executar filled, without reading parameters.
// Placeholders are positional: the values of the account join come first, then those of the joined
// subquery, then those of the where clause, exactly as they stand in the text.
void TnDovraDPExcluirTransacao::montarSql()
{
    QString sql = QStringLiteral(
        "select distinct AC.CODIGOACERTO, AC.DATAACERTO, AC.TIPOACERTO, AC.FINALIDADEACERTO, AC.VALORACERTO, AC.CODIGOUSUARIO, "
        "AC.DATAHORAALTERACAO, AC.ORIGEMDADO from DOVRAACERTO AC ");
    QVariantList valores;
    // A transaction can have several account rows, which would repeat it in the result; the
    // distinct of the outer select folds them into one. The account condition is part of the join,
    // so its values precede all others.
    if (!FCodigoConta.isEmpty()) {
        sql += QStringLiteral("join DOVRAACERTOCX CX on CX.CODIGOESCRIT = AC.CODIGOESCRIT and CX.CODIGOACERTO = AC.CODIGOACERTO ");
        acrescentar(sql, valores, QStringLiteral("CX.CODIGOCONTA"), FCodigoConta);
    }
    // The persons and titles the transactions settled.
    QString s;
    QVariantList vs;
    const bool temPessoa = !FCodigoPessoaFin.isEmpty();
    // Payables are searched for a payable code or a person. The person is not tested here but on
    // the outer query, through the CODIGOPESSOAFIN both kinds of subquery return.
    if (FContaPagar > 0 || temPessoa) {
        s = QStringLiteral(
            "select distinct AP.CODIGOESCRIT, AP.CODIGOACERTO, CP.CODIGOPESSOAFIN from DOVRAACERTOCP AP join DOVRACONTAPAGAR CP "
            "on CP.CODIGOESCRIT = AP.CODIGOESCRIT and CP.CODIGOPAGARCAB = AP.CODIGOPAGARCAB and CP.CODIGOPAGAR = AP.CODIGOPAGAR "
            "where AP.CODIGOESCRIT = ? ");
        vs << FCodigoEscrit;
        if (FContaPagar > 0) {
            s += QStringLiteral("and AP.CODIGOPAGARCAB = ? ");
            vs << FContaPagar;
        }
    }
    const bool filtroReceber = !FContaReceber.isEmpty() || !FSerieNS.isEmpty() || FNumeroNS > 0;
    // A payable code rules out the receivable side. Person 7 alone searches payables and
    // receivables joined by union all; payable 120 searches payables alone.
    if (FContaPagar <= 0 && (filtroReceber || temPessoa)) {
        if (!s.isEmpty()) s += QStringLiteral(" union all ");
        if (PegarProduto() != 0) {
            s += QStringLiteral(
                "select distinct AR.CODIGOESCRIT, AR.CODIGOACERTO, CR.CODIGOPESSOAFIN from DOVRAACERTOCR AR join DOVRACONTARECEBER CR "
                "on CR.CODIGOESCRIT = AR.CODIGOESCRIT and CR.CODIGORECEBERCAB = AR.CODIGORECEBERCAB "
                "and CR.CODIGORECEBER = AR.CODIGORECEBER where AR.CODIGOESCRIT = ? ");
            vs << FCodigoEscrit;
            if (!FContaReceber.isEmpty()) {
                s += QStringLiteral("and AR.CODIGORECEBERCAB = ? ");
                vs << FContaReceber.toInt();
            }
        } else {
            // Billing receivables are settled through their receipts
            // (DOVRAACERTOCXFINCR), invoices through DOVRAACERTOCXFINSERVICONOTA.
            QString w = QStringLiteral("where CR.CODIGOESCRIT = ? ");
            QVariantList vw{FCodigoEscrit};
            if (!FSerieNS.isEmpty()) {
                w += QStringLiteral("and CR.SERIENS = ? ");
                vw << FSerieNS;
            }
            if (FNumeroNS > 0) {
                w += QStringLiteral("and CR.NUMERONS = ? ");
                vw << FNumeroNS;
            }
            s += QStringLiteral(
                     "select distinct AR.CODIGOESCRIT, AR.CODIGOACERTO, CR.CODIGOCLIENTE as CODIGOPESSOAFIN from DOVRAACERTOCXFINCR AR "
                     "join CONTARECEBER CR on CR.CODIGOESCRIT = AR.CODIGOESCRIT and CR.NUMERODCTOCR = AR.NUMERODCTOCR ") +
                 w;
            vs += vw;
            if (!FContaReceber.isEmpty()) {
                s += QStringLiteral("and CR.NUMERODCTOCR = ? ");
                vs << FContaReceber;
            }
            s += QStringLiteral(
                     "union all select distinct VI.CODIGOESCRIT, VI.CODIGOACERTO, CR.CODIGOCLIENTE as CODIGOPESSOAFIN "
                     "from DOVRAACERTOCXFINSERVICONOTA VI join SERVICONOTA CR on CR.CODIGOESCRIT = VI.CODIGOESCRIT "
                     "and CR.SERIENS = VI.SERIENS and CR.NUMERONS = VI.NUMERONS ") +
                 w;
            // The shared values are bound a second time, for the second half. Office 1, series A,
            // number 50 and document 900 give 1, A, 50, 900, 1, A, 50, 900.
            vs += vw;
            if (!FContaReceber.isEmpty()) {
                // Only the invoice of that receivable.
                s += QStringLiteral("and exists (select 1 from CONTARECEBER R where R.CODIGOESCRIT = CR.CODIGOESCRIT "
                                    "and R.SERIENS = CR.SERIENS and R.NUMERONS = CR.NUMERONS and R.NUMERODCTOCR = ?) ");
                vs << FContaReceber;
            }
        }
    }
    // The subquery is joined just when a person or title filter needs it; otherwise transactions
    // that settled neither payables nor receivables are listed too. A transaction found by both
    // halves still appears once because of the outer distinct.
    if (!s.isEmpty()) {
        sql += QStringLiteral("join (") + s +
               QStringLiteral(") PE on AC.CODIGOESCRIT = PE.CODIGOESCRIT and AC.CODIGOACERTO = PE.CODIGOACERTO ");
        valores += vs;
    }
    sql += QStringLiteral("where AC.CODIGOESCRIT = ? ");
    valores << FCodigoEscrit;
    // The names cross over: the operation filters FINALIDADEACERTO and the parameter pFinalidade
    // filters TIPOACERTO. The grid follows the same mapping, with TipoOperacao filled from
    // FINALIDADEACERTO and Finalidade from TIPOACERTO.
    acrescentar(sql, valores, QStringLiteral("AC.FINALIDADEACERTO"), FOperacao);
    acrescentar(sql, valores, QStringLiteral("AC.TIPOACERTO"), FFinalidade);
    acrescentar(sql, valores, QStringLiteral("AC.CODIGOACERTO"), FCodigoAcerto);
    acrescentar(sql, valores, QStringLiteral("AC.CODIGOUSUARIO"), FCodigoUsuario);
    acrescentar(sql, valores, QStringLiteral("AC.ORIGEMDADO"), FOrigemDado);
    // PE exists just when the subquery was joined, and a person filter guarantees that.
    if (temPessoa) acrescentar(sql, valores, QStringLiteral("PE.CODIGOPESSOAFIN"), FCodigoPessoaFin);
    if (m_temValor) {
        sql += QStringLiteral("and AC.VALORACERTO = ? ");
        valores << QVariant::fromValue(FValorAcerto);
    }
    if (FDataInicial.isValid()) {
        sql += QStringLiteral("and AC.DATAACERTO >= ? ");
        valores << FDataInicial;
    }
    if (FDataFinal.isValid()) {
        sql += QStringLiteral("and AC.DATAACERTO <= ? ");
        valores << FDataFinal;
    }
    sql += QStringLiteral("order by AC.CODIGOACERTO");
    m_sql = sql;
    m_valores = valores;
}

// Gives 2 for a transaction that may not be deleted, 1 for a marked one and 0 for the rest, also
// for a row outside the grid. The check for 2 comes first and so wins over a mark.
int TnDovraDPExcluirTransacao::CorLinha(int linha) const
{
    if (!m_cds->Active() || linha < 0 || linha >= m_cds->RecordCount()) return 0;
    if (!PodeExcluir(m_cds->ValorNaLinha(linha, m_cds->FieldIndex(kFinalidade)).toInt())) return 2;
    return m_cds->ValorNaLinha(linha, m_cds->FieldIndex(kMarca)).toInt() == 1 ? 1 : 0;
}

// Sets the mark of the current row to 1 or 0 and keeps the counter in step. With unico a refused
// row is explained in a message; in a run over all rows it is passed over quietly.
void TnDovraDPExcluirTransacao::marcar(int valor, bool unico)
{
    if (!PodeExcluir(m_cds->FieldByName(kFinalidade)->AsInteger())) {
        if (unico) nShowMessage(nDovraSTransacaoIntegracao);
        return;
    }
    // Comes before the edit. Its result is not used, so an exception is what stops the marking,
    // with the row and the counter still unchanged.
    ValidarUsuarioTemDireito(3, m_cds->FieldByName(campos::nDovraDPExcluirTransacao::TipoOperacao)->AsInteger());
    TnField* marca = m_cds->FieldByName(kMarca);
    // A row that already has the value must not be counted again.
    if (marca->AsInteger() == valor) return;
    m_cds->Edit();
    marca->SetValue(valor);
    m_cds->Post();
    FCountTransSelect += valor == 1 ? 1 : -1;
}

void TnDovraDPExcluirTransacao::Selecionar()
{
    if (m_cds->IsEmpty()) return;
    // Toggles: a marked row is cleared, any other is marked.
    marcar(m_cds->FieldByName(kMarca)->AsInteger() == 1 ? 0 : 1, true);
    setTemAlteracao();
}

void TnDovraDPExcluirTransacao::SelecionarTodos()
{
    if (m_cds->IsEmpty()) return;
    // Markable rows still listed, and those marked.
    int podem = 0;
    for (int i = 0; i < m_cds->RecordCount(); ++i)
        if (PodeExcluir(m_cds->ValorNaLinha(i, m_cds->FieldIndex(kFinalidade)).toInt())) ++podem;
    // Marks all unless all markable rows are marked already. With 5 markable and 2 marked, the
    // other 3 are marked; with 5 of 5 marked, all are cleared.
    const int valor = FCountTransSelect != podem ? 1 : 0;
    const int atual = m_cds->RecNo();
    m_cds->DisableControls();
    // The destructor does the closing work, so it also happens when marcar throws halfway: the
    // cursor returns to its row, the controls are enabled, and the counter is taken from the marks
    // actually set.
    struct TFim {
        TnDovraDPExcluirTransacao& dp;
        int atual;
        ~TFim()
        {
            dp.m_cds->SetRecNo(atual);
            dp.m_cds->EnableControls();
            // The count follows the rows that carry the mark.
            int marcadas = 0;
            for (int i = 0; i < dp.m_cds->RecordCount(); ++i)
                if (dp.m_cds->ValorNaLinha(i, dp.m_cds->FieldIndex(kMarca)).toInt() == 1) ++marcadas;
            dp.FCountTransSelect = marcadas;
            dp.setTemAlteracao();
        }
    } fim{*this, atual};
    for (m_cds->First(); !m_cds->Eof(); m_cds->Next()) marcar(valor, false);
}

// Clears the marks and deletes nothing; the list stays as read and the cursor goes to its first
// row.
void TnDovraDPExcluirTransacao::Cancelar()
{
    m_cds->DisableControls();
    for (m_cds->First(); !m_cds->Eof(); m_cds->Next())
        if (m_cds->FieldByName(kMarca)->AsInteger() != 0) {
            m_cds->Edit();
            m_cds->FieldByName(kMarca)->SetValue(0);
            m_cds->Post();
        }
    m_cds->First();
    m_cds->EnableControls();
    FCountTransSelect = 0;
    setTemAlteracao();
}

// Deletes one transaction and reports the outcome in the message list. Standard exceptions do not
// leave it: they become a false result, so the caller can go on with the next row. The second
// argument is the grid's TipoOperacao, which holds FINALIDADEACERTO.
bool TnDovraDPExcluirTransacao::excluir(int codigo, int finalidade)
{
    TTransacao t;
    t.Clear();
    t.CodigoEscrit = FCodigoEscrit;
    t.CodigoTransacao = codigo;
    t.FinalidadeAcerto = finalidade;
    bool cheques = false;
    try {
        // Only the transaction as it was listed: one another desktop changed
        // or removed since fails alone, and the others go on.
        TnTransacaoScope transacao;
        // Without a snapshot there is nothing to compare with, so the transaction is treated as
        // changed and refused.
        const auto lida = m_lidas.constFind(codigo);
        if (lida == m_lidas.cend()) throw EnRegistroAlterado(nMsgRegistroAlterado(QStringLiteral("Transação Nº %1").arg(codigo)));
        // Stands inside the database transaction and before any deletion, so a changed row is
        // refused while nothing has been touched.
        nConferirLinhaLida(*lida);
        const TnCondicao doAcerto(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"), {FCodigoEscrit, codigo});
        // Asked before the deletion, when the cheque rows are still there to be found; the answer
        // chooses the text of the confirmation.
        cheques = PegarTemRegistro(QStringLiteral("CHEQUEDETALHE"), doAcerto) || PegarTemRegistro(QStringLiteral("DOVRAACERTOCH"), doAcerto);
        // Its own check first: the reasons are listed under the refusal.
        t.ValidarDeletar();
        if (t.ListaMensagens.isEmpty()) t.Deletar();
        // Commit needs both the success flag and an empty message list, so a deletion that left a
        // message is not committed even if it reports success.
        if (t.OperacaoSucesso && t.ListaMensagens.isEmpty()) transacao.Commit();
    } catch (const std::exception& e) {
        // The error joins the transaction's own messages and is listed under the refusal like
        // them.
        t.ListaMensagens << TMensagem{ntMsgErro, nTextoErro(e)};
        t.OperacaoSucesso = false;
    }
    if (t.OperacaoSucesso && t.ListaMensagens.isEmpty()) {
        // Removed on success alone; a refused transaction keeps its snapshot and is checked
        // against it again at the next save.
        m_lidas.remove(codigo);
        Msg(ntMsgConfirmacao, (cheques ? nDovraSTransacaoRemovida : nDovraSTransacaoRemovidaSemCheques).arg(codigo));
        return true;
    }
    TnMensagem& m = MsgTree().Add(ntMsgErro, nDovraSErroRemoverTransacao.arg(codigo));
    // The reasons hang under the one error line of the transaction, so several refusals in one
    // save stay apart.
    for (const TMensagem& x : t.ListaMensagens) TnMsgTree::AddFilho(m, x.Tipo, x.Texto);
    return false;
}

void TnDovraDPExcluirTransacao::actGravarExecute()
{
    TnDMPowerParam::actGravarExecute();
    // The messages of an earlier save go first, so the list shows the results of this one.
    LimparMsgLista();
    m_cds->DisableControls();
    int restantes = 0;
    int marcadas = 0;
    m_cds->First();
    while (!m_cds->Eof()) {
        const bool marcada = m_cds->FieldByName(kMarca)->AsInteger() == 1;
        // The permission is tested again although marcar refuses such rows, so a mark alone is not
        // enough to delete.
        if (!marcada || !PodeExcluir(m_cds->FieldByName(kFinalidade)->AsInteger())) {
            m_cds->Next();
            continue;
        }
        ++marcadas;
        if (excluir(m_cds->FieldByName(campos::nDovraDPExcluirTransacao::CodigoAcerto)->AsInteger(),
                    m_cds->FieldByName(campos::nDovraDPExcluirTransacao::TipoOperacao)->AsInteger())) {
            // A Next after this would skip a row: with A, B and C marked, deleting A already
            // leaves the cursor on B.
            m_cds->Delete();   // the cursor is on the next row
        } else {
            ++restantes;
            // The refused row keeps its mark and can be tried again. The cursor must move on here,
            // or the loop would repeat it endlessly.
            m_cds->Next();
        }
    }
    // The removed rows are already gone from the database, so their deletions must not remain as
    // pending changes of the grid.
    m_cds->MergeChangeLog();
    m_cds->First();
    m_cds->EnableControls();
    // The refused rows are the ones still marked: with 3 marked and 1 refused the counter is 1,
    // and the process still counts as changed.
    FCountTransSelect = restantes;
    // Each deletion said what it did; a save with nothing marked says so.
    if (marcadas == 0) Msg(ntMsgInformacao, nDovraSNenhumaTransacaoMarcada);
    setTemAlteracao();
    if (Form()) Form()->AtualizarMensagens();
}
