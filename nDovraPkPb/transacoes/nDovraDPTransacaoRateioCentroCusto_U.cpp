/*
 * Splits the value of one account line among cost centres. The rows being edited live in an
 * in-memory dataset, while the shares themselves live in m_conta->Rateios; a hidden hash code ties
 * a row to its share. DepoisConfigurar has to run first, because it picks the current line, works
 * out which centres it accepts and loads its shares as rows. From then on the dataset's events
 * carry changes back: posting a row validates it and writes the share, deleting a row removes the
 * share, and both recompute the total. A loading flag silences those events while rows are being
 * filled from the shares.
 */
#include "nDovraDPTransacaoRateioCentroCusto_U.h"
#include <QScopeGuard>
#include "transacoes/DovraMensagens.h"
#include "transacoes/ListaCds.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nAction.h"
#include "registration/nDMClientDataSet.h"
#include "campos/DOVRACONTA.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDPTransacaoRateioCentroCusto);

namespace {

// Used both for the column of the rows and for reading the chosen record in PesquisarCentroCusto,
// so the two must keep the same field name. The same holds for kDescr.
const QString& kCentro = campos::nDovraDPTransacaoRateioCentroCusto::CODIGOCENTROCUSTO;
const QString kDescr = QStringLiteral("DESCRCENTROCUSTO");
const QString kPercentual = QStringLiteral("PERCENTUALRATEIO");
const QString kValor = QStringLiteral("VALORRATEIO");
const QString kHashRateio = QStringLiteral("HASHCODE");

// The defaults stand for a centre that was not found. Tipo 1 is a synthetic centre, which groups
// others; validarCentro accepts Tipo 2 alone.
struct TCentro {
    bool Existe = false;
    int Tipo = 0;
    QString Descricao;
};

TCentro lerCentro(qint64 codigo)
{
    TCentro c;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select TIPOCENTROCUSTO, DESCRCENTROCUSTO from DOVRACENTROCUSTO where CODIGOCENTROCUSTO = ?"), {codigo});
    if (q.next()) {
        c.Existe = true;
        c.Tipo = q.value(0).toInt();
        c.Descricao = q.value(1).toString().trimmed();
    }
    return c;
}

// "3.1.01" -> "3.1" -> "3" -> "".
QString retirarUltimoNivel(const QString& classif)
{
    const int p = classif.lastIndexOf(u'.');
    return p < 0 ? QString() : classif.left(p);
}

// Looks at the account's own restriction rows, not at those of the accounts above it;
// CentrosPermitidos does that climb.
bool temRestricao(int conta)
{
    return PegarTemRegistro(QStringLiteral("DOVRACONTARATEIORESTR"), TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {conta}));
}

} // namespace

TnDovraDPTransacaoRateioCentroCusto::TnDovraDPTransacaoRateioCentroCusto() = default;
TnDovraDPTransacaoRateioCentroCusto::~TnDovraDPTransacaoRateioCentroCusto() = default;

void TnDovraDPTransacaoRateioCentroCusto::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("CdsRateioCentroCusto");
    m_cds->AddField(kCentro, TnFieldType::Largeint)->DisplayLabel = QStringLiteral("Centro Custo");
    m_cds->AddField(kDescr, TnFieldType::String, 100)->DisplayLabel = QStringLiteral("Descrição");
    TnField* perc = m_cds->AddField(kPercentual, TnFieldType::Decimal, 2, 18);
    perc->DisplayLabel = QStringLiteral("% Rateio");
    m_cds->AddField(kValor, TnFieldType::Decimal, 2, 18)->DisplayLabel = QStringLiteral("Valor");
    m_cds->AddField(kHashRateio, TnFieldType::Integer)->Visible = false;
    // The description follows from the centre's code: SairCentroCusto, PesquisarCentroCusto and
    // antesGravar fill it in.
    m_cds->FieldByName(kDescr)->ReadOnly = true;
    m_cds->CreateDataSet();
    m_cds->AfterInsert = [this](TnClientDataSet& ds) { aoNovo(ds); };
    m_cds->BeforePost = [this](TnClientDataSet& ds) { antesGravar(ds); };
    m_cds->BeforeDelete = [this](TnClientDataSet& ds) { antesExcluir(ds); };
    // A percentage typed sets the row's value: that share of the line's.
    m_cds->OnFieldChange = [this](TnClientDataSet& ds, TnField& f) {
        // Loading must keep the stored value, and antesGravar writes back a rounded percentage
        // that must not overwrite the value it came from. Clearing the percentage leaves the value
        // as it is. With a line of 200, typing 12.5 gives 25.
        if (m_carregando || m_calculandoPercentual || !m_conta || f.FieldName() != kPercentual || f.IsNull()) return;
        ds.FieldByName(kValor)->SetAsDecimal(RoundValor(f.AsDecimal() * m_conta->ValorConta / Decimal(100)));
    };
}

void TnDovraDPTransacaoRateioCentroCusto::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    FTransacao = &TTransacao::GetInstance();
    FListaCds = &TListaCds::GetInstance();
    m_conta = FTransacao->ContaCurrent;
    // The rest of the set-up reads m_conta without testing it, so a missing current line has to
    // stop here.
    if (!m_conta) throw EnException(nDovraSSemContaRateio);
    Param(QStringLiteral("pCodigoConta")).SetAsInteger(m_conta->CodigoConta);
    Param(QStringLiteral("pValorConta")).SetValue(QVariant::fromValue(m_conta->ValorConta));
    Param(QStringLiteral("pCodigoConta")).Enabled = false;
    Param(QStringLiteral("pValorConta")).Enabled = false;
    // Worked out once per opening and reused by validarCentro and the search. An empty list means
    // that no restriction applies, not that nothing is allowed.
    m_permitidos = CentrosPermitidos(m_conta->CodigoConta);
    // The window reopens on this line: what an earlier opening said is gone.
    LimparMsgLista();
    // An office set to use cost centres before any was registered: the
    // window says where they are registered instead of offering nothing.
    if (!PegarTemRegistro(QStringLiteral("DOVRACENTROCUSTO"))) {
        const QString onde = nCaminhoMenu(QStringLiteral("TnDovraDMDOVRACENTROCUSTO"));
        Msg(ntMsgInformacao, nDovraSSemCentrosCadastrados.arg(onde.isEmpty() ? QStringLiteral("Centro de Custos") : onde));
    }
    carregarLinhas();
    CalcularTotal();
    if (form) nExecutarGancho(GanchoFormRateioCentroCusto, *this, form);
}

void TnDovraDPTransacaoRateioCentroCusto::carregarLinhas()
{
    // Has to be set before the old rows are deleted: otherwise antesExcluir would remove the
    // matching shares from m_conta->Rateios, the very list the loop below reads. It also keeps
    // aoNovo from replacing hash codes and antesGravar from validating shares that are already
    // stored.
    m_carregando = true;
    while (!m_cds->IsEmpty()) {
        m_cds->First();
        m_cds->Delete();
    }
    for (const TRateioCentroCusto& r : m_conta->Rateios) {
        m_cds->Append();
        m_cds->FieldByName(kCentro)->SetValue(r.CodigoCentroCusto);
        m_cds->FieldByName(kDescr)->SetValue(r.DescrCentroCusto.isEmpty() ? lerCentro(r.CodigoCentroCusto).Descricao
                                                                         : r.DescrCentroCusto);
        // A share read back from the database keeps its value only: its
        // percentage is that value's part of the line, as when it was typed.
        const Decimal percentual = !r.Percentual.isZero() || m_conta->ValorConta.isZero()
                                       ? r.Percentual
                                       : RoundValor(r.Valor * Decimal(100) / m_conta->ValorConta);
        m_cds->FieldByName(kPercentual)->SetAsDecimal(percentual);
        m_cds->FieldByName(kValor)->SetAsDecimal(r.Valor);
        m_cds->FieldByName(kHashRateio)->SetValue(r.HashCode);
        m_cds->Post();
    }
    // Makes the loaded rows the dataset's starting state instead of pending insertions.
    m_cds->MergeChangeLog();
    m_cds->First();
    m_carregando = false;
}

void TnDovraDPTransacaoRateioCentroCusto::Executar()
{
    TnDMPowerParam::Executar();
    // A new row with no centre counts as abandoned and is dropped. Other pending rows are posted,
    // and if that throws, the close below is not reached and the form stays open with the row
    // still to correct.
    if (m_cds->State() == TnDataSetState::Insert && m_cds->FieldByName(kCentro)->IsNull()) m_cds->Cancel();
    if (m_cds->State() == TnDataSetState::Edit || m_cds->State() == TnDataSetState::Insert) GravarLinha();
    // The run the form makes before it shows leaves it open.
    if (Form() && Form()->Visible()) Form()->Fechar();
}

void TnDovraDPTransacaoRateioCentroCusto::AoFecharForm()
{
    // Drops just the row still being edited. Rows posted earlier have already changed the line's
    // shares through antesGravar, and closing does not undo them.
    if (m_cds->State() == TnDataSetState::Edit || m_cds->State() == TnDataSetState::Insert) m_cds->Cancel();
}

// Sums the shares held by the transaction, not the dataset's rows, so a row counts once
// antesGravar has stored it. When the line belongs to a unified account in a
// FaturamentoRecebimento-type transaction, as told by EhRecebimentoFaturamento, the sum spans the
// live lines of the list chosen by OrigemCaixa that point to the same unified account object. The
// result feeds both OnTotal and the value aoNovo proposes.
void TnDovraDPTransacaoRateioCentroCusto::CalcularTotal()
{
    Decimal soma;
    if (m_conta) {
        const TConta* u = m_conta->ContaUnificada.get();
        if (FTransacao && FTransacao->EhRecebimentoFaturamento() && u) {
            const auto& lista = m_conta->OrigemCaixa == 1   ? FTransacao->Origem()
                                : m_conta->OrigemCaixa == 2 ? FTransacao->Destino()
                                                            : FTransacao->OrigemCalc();
            for (const auto& c : lista)
                if (c->Viva() && c->ContaUnificada.get() == u)
                    for (const TRateioCentroCusto& r : c->Rateios) soma += r.Valor;
        } else {
            for (const TRateioCentroCusto& r : m_conta->Rateios) soma += r.Valor;
        }
    }
    FSomaTotal = soma;
    if (OnTotal) OnTotal(FormatarValor(soma));
}

QList<qint64> TnDovraDPTransacaoRateioCentroCusto::CentrosPermitidos(int codigoConta)
{
    QString classif = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::CLASSIFCONTA,
                                      TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {codigoConta}))
                          .toString()
                          .trimmed();
    if (classif.isEmpty()) return {};
    int conta = temRestricao(codigoConta) ? codigoConta : 0;
    // Each pass cuts one level off the classification, so the loop ends either with a restricted
    // account or with an empty text.
    while (conta == 0) {
        classif = retirarUltimoNivel(classif);
        if (classif.isEmpty()) return {};
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select C.CODIGOCONTA from DOVRACONTA C where C.CLASSIFCONTA = ? and exists (select 1 from "
                           "DOVRACONTARATEIORESTR R where R.CODIGOCONTA = C.CODIGOCONTA) order by C.CODIGOCONTA"),
            {classif});
        // If several restricted accounts share the classification, the lowest code is taken.
        if (q.next()) conta = q.value(0).toInt();
    }
    QList<qint64> codigos;
    QList<QString> sinteticos;
    {
        // The left join keeps a restriction whose centre has no record. Its code still goes into
        // the list, so the list does not turn empty and lift the restriction.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select R.CODIGOCENTROCUSTO, C.TIPOCENTROCUSTO, C.CLASSIFCENTROCUSTO from DOVRACONTARATEIORESTR R "
                           "left join DOVRACENTROCUSTO C on C.CODIGOCENTROCUSTO = R.CODIGOCENTROCUSTO "
                           "where R.CODIGOCONTA = ? order by R.CODIGOCENTROCUSTO"),
            {conta});
        while (q.next()) {
            const qint64 c = q.value(0).toLongLong();
            if (!codigos.contains(c)) codigos << c;
            // A synthetic centre allows the centres below it.
            if (q.value(1).toInt() == 1 && !q.value(2).toString().trimmed().isEmpty())
                sinteticos << q.value(2).toString().trimmed();
        }
    }
    for (const QString& s : sinteticos) {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOCENTROCUSTO from DOVRACENTROCUSTO where "
                                                           "CLASSIFCENTROCUSTO like ? order by CODIGOCENTROCUSTO"),
                                            {s + QStringLiteral(".%")});
        while (q.next())
            if (!codigos.contains(q.value(0).toLongLong())) codigos << q.value(0).toLongLong();
    }
    return codigos;
}

// Throws on the centre field at the first rule broken: already used on this line, not registered,
// not of type 2, or outside m_permitidos. hashProprio leaves the row's own share out of the
// duplicate test, so an existing row can be posted again with the same centre.
void TnDovraDPTransacaoRateioCentroCusto::validarCentro(qint64 codigo, int hashProprio)
{
    for (const TRateioCentroCusto& r : m_conta->Rateios)
        if (r.CodigoCentroCusto == codigo && r.HashCode != hashProprio)
            throw EnField(kCentro, TDovraMensagens::CentroCustoJaCadastrado());
    const TCentro c = lerCentro(codigo);
    if (!c.Existe) throw EnField(kCentro, TDovraMensagens::CodigoCentroCustoNaoLocalizado());
    if (c.Tipo != 2) throw EnField(kCentro, TDovraMensagens::CentroCustoAnalitica());
    if (!m_permitidos.isEmpty() && !m_permitidos.contains(codigo))
        throw EnField(kCentro, nDovraSCentroNaoPermitido.arg(codigo).arg(m_conta->CodigoConta));
}

void TnDovraDPTransacaoRateioCentroCusto::aoNovo(TnClientDataSet& ds)
{
    if (m_carregando || !m_conta) return;
    // The new hash matches no share yet, which is how antesGravar knows to add one rather than
    // update. Loaded rows keep the hash of their share.
    ds.FieldByName(kHashRateio)->SetValue(TRateioCentroCusto::NovoHashCode());
    // Proposes what is left to split: a line of 100 with 60 already posted starts the row at 40.
    ds.FieldByName(kValor)->SetAsDecimal(m_conta->ValorConta - FSomaTotal);
}

void TnDovraDPTransacaoRateioCentroCusto::SairCentroCusto()
{
    // Applies to new rows only. When an existing row changes centre, the check and the new
    // description come with antesGravar.
    if (m_cds->State() != TnDataSetState::Insert) return;
    TnField* f = m_cds->FieldByName(kCentro);
    const qint64 codigo = f->IsNull() ? 0 : f->AsLargeInt();
    if (codigo <= 0) return;
    // An unknown code is cleared and the search opens in its place, so here it raises no error. An
    // empty or non-positive code was let through above and is refused at posting.
    if (!lerCentro(codigo).Existe) {
        f->Clear();
        m_cds->FieldByName(kDescr)->Clear();
        PesquisarCentroCusto();
        return;
    }
    validarCentro(codigo, m_cds->FieldByName(kHashRateio)->AsInteger());
    m_cds->FieldByName(kDescr)->SetValue(lerCentro(codigo).Descricao);
}

void TnDovraDPTransacaoRateioCentroCusto::PesquisarCentroCusto()
{
    // The chosen centre needs a row open for writing: an empty dataset gets a new one, otherwise
    // the current row goes into edit. Cancelling the search leaves that state as it is.
    if (m_cds->IsEmpty() && m_cds->State() == TnDataSetState::Browse) m_cds->Append();
    if (m_cds->State() == TnDataSetState::Browse) m_cds->Edit();
    const QString classe = QStringLiteral("TnDovraDCDOVRACENTROCUSTO");
    if (!nClasseRegistrada(classe)) return;
    TnDMGuard guarda(CriarDMNovo(classe));
    auto* vista = dynamic_cast<TnDMClientDataSet*>(guarda.get());
    if (!vista) return;
    // Limits the search to the permitted centres with one placeholder per code, so three codes
    // give "in (?, ?, ?)". With no restriction the filter is left out, since an empty list would
    // not form a valid condition.
    if (!m_permitidos.isEmpty()) {
        QStringList marcas;
        QVariantList valores;
        for (qint64 c : m_permitidos) {
            marcas << QStringLiteral("?");
            valores << c;
        }
        vista->SetFiltroLookup(TnCondicao(QStringLiteral("CODIGOCENTROCUSTO in (") + marcas.join(QStringLiteral(", ")) + u')',
                                          valores));
    }
    if (!nMostrarFormModal(vista)) return;
    const qint64 codigo = vista->Campo(kCentro)->AsLargeInt();
    // Checked before the row is touched, so a refused choice leaves its centre and description
    // unchanged. The check is needed even with the filter, which may offer synthetic centres or
    // one already used on the line.
    validarCentro(codigo, m_cds->FieldByName(kHashRateio)->AsInteger());
    m_cds->FieldByName(kCentro)->SetValue(codigo);
    m_cds->FieldByName(kDescr)->SetValue(vista->Campo(kDescr)->AsString());
}

// Validates the row and then copies it into the line's shares. The checks that throw come before
// the share is written, so a refused row leaves the stored share as it was.
void TnDovraDPTransacaoRateioCentroCusto::antesGravar(TnClientDataSet& ds)
{
    if (m_carregando) return;
    // Rounded before the sign test, so an amount that rounds to zero is refused as well.
    const Decimal valor = RoundValor(ds.FieldByName(kValor)->AsDecimal());
    if (valor.sign() <= 0) throw EnField(kValor, TDovraMensagens::ZeroNegativo());
    TnField* fc = ds.FieldByName(kCentro);
    const qint64 codigo = fc->IsNull() ? 0 : fc->AsLargeInt();
    if (codigo <= 0) throw EnField(kCentro, TDovraMensagens::CodigoCentroCustoInvalido());
    if (!lerCentro(codigo).Existe) throw EnField(kCentro, TDovraMensagens::CodigoCentroCustoNaoLocalizado());
    const int hash = ds.FieldByName(kHashRateio)->AsInteger();
    validarCentro(codigo, hash);
    // What the line's other shares take; the row's own share (by its hash
    // code) is replaced by the row.
    Decimal outros;
    for (const TRateioCentroCusto& r : m_conta->Rateios)
        if (r.HashCode != hash) outros += r.Valor;
    m_conta->SetValorConta(m_conta->ValorConta);
    // The row's old share is not counted. On a line of 100 where other shares take 70, raising
    // this row from 20 to 30 is accepted, since it reaches exactly 100, while 31 is refused.
    if (RoundValor(outros + valor) > m_conta->ValorConta) throw EnField(kValor, TDovraMensagens::RateioMaiorLimite());

    // The value decides and the percentage is derived from it, even if the percentage was what was
    // typed. The zero test avoids a division by zero.
    const Decimal percentual =
        m_conta->ValorConta.isZero() ? Decimal() : RoundValor(valor * Decimal(100) / m_conta->ValorConta);
    const QString descricao = lerCentro(codigo).Descricao;
    // A hash already on the line means an edited row, whose share is updated in place; otherwise a
    // new share is added under the row's hash.
    if (TRateioCentroCusto* r = m_conta->GetRateioCC(hash)) {
        r->CodigoCentroCusto = codigo;
        r->DescrCentroCusto = descricao;
        r->Percentual = percentual;
        r->SetValor(valor);
    } else {
        TRateioCentroCusto n;
        n.HashCode = hash;
        n.CodigoCentroCusto = codigo;
        n.DescrCentroCusto = descricao;
        n.Percentual = percentual;
        n.SetValor(valor);
        m_conta->AddRateioCC(n);
    }
    ds.FieldByName(kDescr)->SetValue(descricao);
    // Without this flag, writing the percentage would make OnFieldChange recalculate the value
    // from a rounded figure. At two decimals, 333.33 on a line of 1000 gives 33.33%, which would
    // turn the value into 333.30. The scope guard lowers the flag even if a field write throws.
    m_calculandoPercentual = true;
    const auto fim = qScopeGuard([this] { m_calculandoPercentual = false; });
    ds.FieldByName(kPercentual)->SetAsDecimal(percentual);
    ds.FieldByName(kValor)->SetAsDecimal(valor);
    FTransacao->TemAlteracao = true;
    // Comes after the share is stored, since the total is read from the shares.
    CalcularTotal();
}

void TnDovraDPTransacaoRateioCentroCusto::antesExcluir(TnClientDataSet& ds)
{
    // Reloading deletes rows merely to refill them, so the shares must survive that.
    if (m_carregando) return;
    m_conta->DelRateioCCHash(ds.FieldByName(kHashRateio)->AsInteger());
    FTransacao->TemAlteracao = true;
    CalcularTotal();
}

void TnDovraDPTransacaoRateioCentroCusto::RemoverRateio()
{
    if (m_cds->IsEmpty() && m_cds->State() != TnDataSetState::Insert) return;
    // The answer is the index of the button, so 0 is "Sim" and any other result leaves the row
    // alone.
    if (nMessageDlg(nDovraSRemoverRateioCC, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0) return;
    // A row still being inserted has no share on the line, so cancelling it is enough. For other
    // rows, Delete goes through antesExcluir, which removes the share.
    if (m_cds->State() == TnDataSetState::Insert) {
        m_cds->Cancel();
        return;
    }
    m_cds->Delete();
}

void TnDovraDPTransacaoRateioCentroCusto::GravarLinha()
{
    if (m_cds->State() != TnDataSetState::Edit && m_cds->State() != TnDataSetState::Insert) return;
    const int linha = m_cds->State() == TnDataSetState::Insert ? m_cds->RecordCount() + 1 : m_cds->RecNo();
    TnField* centro = m_cds->FieldByName(kCentro);
    const QString codigo = centro->IsNull() ? QString() : centro->AsString();
    try {
        m_cds->Post();
    } catch (const EnField& e) {
        // Keeps the field of the original error and adds the line number to its text, plus the
        // centre's code when one was entered.
        throw EnField(e.FieldName(), codigo.isEmpty() || codigo == u"0"
                                         ? nDovraSRateioLinha.arg(linha).arg(e.Message())
                                         : nDovraSRateioLinhaCentro.arg(linha).arg(codigo, e.Message()));
    }
}

void TnDovraDPTransacaoRateioCentroCusto::Avancar()
{
    // State and position are taken before GravarLinha, because posting leaves the edit state. If
    // posting throws, the cursor does not move on. Finishing a new row opens another; finishing an
    // edit goes to the next row, or opens a new one after the last.
    const TnDataSetState estado = m_cds->State();
    const bool ultima = m_cds->RecNo() >= m_cds->RecordCount();
    if (estado == TnDataSetState::Insert) {
        GravarLinha();
        m_cds->Append();
    } else if (estado == TnDataSetState::Edit) {
        GravarLinha();
        if (ultima) m_cds->Append();
        else m_cds->Next();
    } else if (!ultima && !m_cds->IsEmpty()) {
        m_cds->Next();
    } else {
        // Reached when no row is being edited and the cursor is on the last row or the dataset is
        // empty.
        m_cds->Append();
    }
}
