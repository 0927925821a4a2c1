#include "nDovraDPTransacaoCheque_U.h"
#include "transacoes/CompensacaoCheque.h"
#include "transacoes/DovraMensagens.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/AGENCIA.h"
#include "campos/DOVRACHEQUE.h"
#include <QSqlQuery>

// Fields of the transaction's cheques beyond those of DOVRACHEQUE (made in
// DataModuleCreate).
namespace campos::nDovraDPTransacaoCheque {
const QString INSERIDO = QStringLiteral("INSERIDO");
const QString SELECIONAR = QStringLiteral("SELECIONAR");
const QString HASHCODE = QStringLiteral("HASHCODE");
} // namespace campos::nDovraDPTransacaoCheque

N_REGISTRAR_CLASSE(TnDovraDPTransacaoCheque);

namespace {

// Rules of the panel: no rules, received cheques, own cheques, picking.
enum { kRegrasNenhuma = 0, kRegrasRecebido = 1, kRegrasProprio = 2, kRegrasSelecao = 3 };

const char* const kCamposCheque[] = {"pCodigoCliente", "pCodigoBanco", "pCodigoAgenciaBanc", "pNumeroConta", "pDigConta",
                                     "pCodigoConta", "pNumeroChequeDovra", "pValor", "pDataEmissao", "pDataPrevisao",
                                     "pNominal", "pDataInicial", "pDataFinal"};
// Visible / required per rule set ("VR", "V" or ""), in the order above.
const char* const kRegras[4][13] = {
    {"", "", "", "", "", "", "", "", "", "", "", "", ""},
    {"VR", "", "VR", "VR", "V", "", "VR", "VR", "VR", "VR", "V", "", ""},
    {"", "", "", "", "", "VR", "VR", "VR", "VR", "VR", "V", "", ""},
    {"", "", "", "", "", "", "", "", "", "", "", "V", "V"},
};

QDate lerDataCheque(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

int bancoDaAgencia(int agencia)
{
    return PegarValorCampo(campos::AGENCIA::Tabela, campos::AGENCIA::CODIGOBANCO,
                           TnCondicao(QStringLiteral("CODIGOAGENCIABANC = ?"), {agencia}))
        .toInt();
}

// The agency as the bank numbers it ("200-1"), never its record code.
QString numeroDaAgencia(int agencia)
{
    if (agencia <= 0) return QString();
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMEROAGENCIA, DIGITOAGENCIA from AGENCIA where CODIGOAGENCIABANC = ?"),
                                        {agencia});
    if (!q.next()) return QString();
    const QString numero = q.value(0).toString().trimmed();
    const QString digito = q.value(1).toString().trimmed();
    return digito.isEmpty() ? numero : numero + u'-' + digito;
}

void escreverLinha(TnClientDataSet& ds, const TnCheque& c, bool selecionado, bool inserido)
{
    const auto set = [&ds](const char* campo, const QVariant& v) { ds.FieldByName(QString::fromLatin1(campo))->SetValue(v); };
    set("NUMEROAGENCIA", numeroDaAgencia(c.CodigoAgenciaBanc));
    set("CODIGOCHEQUE", c.CodigoCheque);
    set("CODIGOCLIENTE", c.CodigoPessoaFin);
    set("CODIGOBANCO", c.CodigoBanco);
    set("CODIGOAGENCIABANC", c.CodigoAgenciaBanc);
    set("CODIGOCONTABANC", c.CodigoContaBanc);
    set("NRCONTABANC", c.NrContaBanc);
    set("DGCONTABANC", c.DgContaBanc);
    set("NUMEROCHEQUE", c.NumeroCheque);
    set("DATAEMISSAO", c.DataEmissao.isValid() ? QVariant(c.DataEmissao) : QVariant());
    set("DATAPREVISAO", c.DataPrevisao.isValid() ? QVariant(c.DataPrevisao) : QVariant());
    set("NOMINAL", c.Nominal);
    ds.FieldByName(campos::DOVRACHEQUE::VALOR)->SetAsDecimal(c.Valor);
    set("TIPOCHEQUE", c.TipoCheque);
    set("STATUSCHEQUE", c.StatusCheque);
    set("SELECIONAR", selecionado ? 1 : 0);
    set("INSERIDO", inserido ? 1 : 0);
    set("HASHCODE", c.HashCode);
}

TnCheque chequeDaLinha(const TnClientDataSet& ds)
{
    const auto f = [&ds](const char* campo) { return ds.FieldByName(QString::fromLatin1(campo)); };
    TnCheque c;
    c.CodigoCheque = f("CODIGOCHEQUE")->AsInteger();
    c.CodigoPessoaFin = f("CODIGOCLIENTE")->AsInteger();
    c.CodigoBanco = f("CODIGOBANCO")->AsInteger();
    c.CodigoAgenciaBanc = f("CODIGOAGENCIABANC")->AsInteger();
    c.CodigoContaBanc = f("CODIGOCONTABANC")->AsInteger();
    c.NrContaBanc = f("NRCONTABANC")->AsString();
    c.DgContaBanc = f("DGCONTABANC")->AsString();
    c.NumeroCheque = f("NUMEROCHEQUE")->AsInteger();
    c.DataEmissao = f("DATAEMISSAO")->AsDate();
    c.DataPrevisao = f("DATAPREVISAO")->AsDate();
    c.Nominal = f("NOMINAL")->AsString();
    c.Valor = f("VALOR")->AsDecimal();
    c.TipoCheque = f("TIPOCHEQUE")->AsInteger();
    c.StatusCheque = f("STATUSCHEQUE")->AsInteger();
    c.Inserido = f("INSERIDO")->AsInteger() == 1;
    c.HashCode = f("HASHCODE")->AsInteger();
    return c;
}

} // namespace

TnDovraDPTransacaoCheque::TnDovraDPTransacaoCheque() = default;
TnDovraDPTransacaoCheque::~TnDovraDPTransacaoCheque() = default;

void TnDovraDPTransacaoCheque::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("CdsCheque");
    const auto campo = [this](const char* nome, TnFieldType tipo, const QString& rotulo, int tamanho = 0, int precisao = 0) {
        TnField* f = m_cds->AddField(QString::fromLatin1(nome), tipo, tamanho, precisao);
        f->DisplayLabel = rotulo;
        f->ReadOnly = true;
        if (rotulo.isEmpty()) f->Visible = false;
        return f;
    };
    campo("CODIGOCHEQUE", TnFieldType::Integer, QStringLiteral("Código"));
    campo("CODIGOCLIENTE", TnFieldType::Integer, QStringLiteral("Cliente/Fornecedor"));
    // The bank and the agency by their numbers ("041", "200-1").
    campo("CODIGOBANCO", TnFieldType::Integer, QStringLiteral("Banco"))->DisplayFormat = QStringLiteral("000");
    campo("CODIGOAGENCIABANC", TnFieldType::Integer, QString());
    campo("NUMEROAGENCIA", TnFieldType::String, QStringLiteral("Agência"), 12);
    campo("CODIGOCONTABANC", TnFieldType::Integer, QString());
    campo("NRCONTABANC", TnFieldType::String, QStringLiteral("Nº Conta"), 20);
    campo("DGCONTABANC", TnFieldType::String, QStringLiteral("Dig. Conta"), 10);
    campo("NUMEROCHEQUE", TnFieldType::Integer, QStringLiteral("Número Cheque"));
    campo("DATAEMISSAO", TnFieldType::Date, QStringLiteral("Emissão"));
    campo("DATAPREVISAO", TnFieldType::Date, QStringLiteral("Previsão"));
    campo("NOMINAL", TnFieldType::String, QStringLiteral("Nominal"), 100);
    campo("VALOR", TnFieldType::Decimal, QStringLiteral("Valor"), 2, 18);
    campo("TIPOCHEQUE", TnFieldType::Integer, QStringLiteral("Tipo"))->Definicao.NomesValores = {QStringLiteral("Próprio=1"),
                                                                                               QStringLiteral("Terceiros=2")};
    campo("STATUSCHEQUE", TnFieldType::Integer, QStringLiteral("Status"))->Definicao.NomesValores = {
        QStringLiteral("Recebido=1"), QStringLiteral("Compensado=2"), QStringLiteral("Devolvido=3"),
        QStringLiteral("Reapresentado=4"), QStringLiteral("Repassado=5"), QStringLiteral("Emitido=6")};
    campo("SELECIONAR", TnFieldType::Integer, QString());
    campo("INSERIDO", TnFieldType::Integer, QString());
    campo("HASHCODE", TnFieldType::Integer, QString());
    m_cds->CreateDataSet();
}

// ------------------------------------------------------------ configuration

void TnDovraDPTransacaoCheque::AntesConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::AntesConfigurar(form);
    FTipoChamada = Param(QStringLiteral("pTipoChamada")).GetAsInteger();
    FTipoMovimento = Param(QStringLiteral("pTipoMovimento")).GetAsInteger();
    FTransacao = &TTransacao::GetInstance();
    FStatusCheque = 0;
    TConta* atual = FTransacao->ContaCurrent;
    if (atual && atual->OrigemCaixa == FTipoChamada) FConta = atual;
    else FConta = FTipoChamada == 1 ? FTransacao->OrigemCurrent : FTransacao->DestinoCurrent;
    if (!FConta) throw EnException(QStringLiteral("Selecione uma conta da transação."));
    configurarProcesso();
    carregarLinhas();
    atualizar();
}

void TnDovraDPTransacaoCheque::configurarProcesso()
{
    const int f = FTransacao->FinalidadeAcerto;
    const int m = FConta->ModalidadeConta;
    const bool chequeConta = m == 2 || m == 3;
    int regras = kRegrasNenhuma;
    m_statusSelecao.clear();
    TnParamItem& pessoa = Param(QStringLiteral("pCodigoPessoaFin"));
    if (f == 1 || (f == 3 && FTipoChamada == 2 && FTipoMovimento == 1)) {
        FTipoProcesso = poCadChequeTerceiro;
        if (chequeConta) {
            regras = kRegrasRecebido;
            FStatusCheque = 1;
            pessoa.Visible = false;
        } else if (m == 4) {
            regras = kRegrasProprio;
            FStatusCheque = 6;
            pessoa.Visible = true;
        }
    } else if (f == 2 || f == 3) {
        if (chequeConta) {
            FTipoProcesso = poSelecionarCheque;
            // A new transaction picks among the stored cheques; a stored one
            // shows its line's cheques only.
            if (FTransacao->CodigoTransacao == 0) m_statusSelecao = f == 2 ? QList<int>{1} : QList<int>{1, 3};
            regras = kRegrasSelecao;
            FStatusCheque = 5;
            pessoa.Visible = false;
        } else if (m == 4) {
            FTipoProcesso = poCadChequeProprio;
            regras = kRegrasProprio;
            FStatusCheque = 6;
            pessoa.Visible = true;
        }
    }
    aplicarRegras(regras);
}

void TnDovraDPTransacaoCheque::aplicarRegras(int modo)
{
    for (int i = 0; i < 13; ++i) {
        TnParamItem& p = Param(QString::fromLatin1(kCamposCheque[i]));
        const QString r = QString::fromLatin1(kRegras[modo][i]);
        p.Visible = r.contains(u'V');
        p.Required = r.contains(u'R');
    }
}

int TnDovraDPTransacaoCheque::tipoChequeLinha() const
{
    return FConta->ModalidadeConta == 2 || FConta->ModalidadeConta == 3 ? 2 : 1;
}

void TnDovraDPTransacaoCheque::carregarLinhas()
{
    m_cds->DisableControls();
    while (!m_cds->IsEmpty()) {
        m_cds->First();
        m_cds->Delete();
    }
    QList<int> tomados;
    for (TnCheque& c : FConta->Cheques) {
        if (c.StatusRegistro == 2) continue;
        if (c.HashCode == 0) c.HashCode = TnCheque::NovoHashCode();
        if (c.CodigoCheque > 0) c.Inserido = true;
        m_cds->Append();
        escreverLinha(*m_cds, c, true, c.Inserido);
        m_cds->Post();
    }
    if (!m_statusSelecao.isEmpty()) {
        // Cheques another line of this transaction holds are not offered.
        for (const auto* lista : {&FTransacao->Origem(), &FTransacao->Destino()})
            for (const auto& l : *lista)
                for (const TnCheque& c : l->Cheques)
                    if (c.CodigoCheque > 0) tomados << c.CodigoCheque;
        QStringList marcas;
        QVariantList valores{FTransacao->CodigoEscrit};
        for (int s : m_statusSelecao) {
            marcas << QStringLiteral("?");
            valores << s;
        }
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOCHEQUE, CODIGOBANCO, CODIGOAGENCIABANC, CODIGOCONTABANC, NRCONTABANC, DGCONTABANC, "
                           "NUMEROCHEQUE, DATAEMISSAO, DATAPREVISAO, NOMINAL, VALOR, TIPOCHEQUE, STATUSCHEQUE from DOVRACHEQUE "
                           "where CODIGOESCRIT = ? and CODIGOCHEQUE > 0 and STATUSCHEQUE in (%1) order by CODIGOCHEQUE")
                .arg(marcas.join(u',')),
            valores);
        std::vector<TnCheque> guardados;
        while (q.next()) {
            TnCheque c;
            c.CodigoCheque = q.value(0).toInt();
            if (tomados.contains(c.CodigoCheque)) continue;
            c.CodigoBanco = q.value(1).toInt();
            c.CodigoAgenciaBanc = q.value(2).toInt();
            c.CodigoContaBanc = q.value(3).toInt();
            c.NrContaBanc = q.value(4).toString();
            c.DgContaBanc = q.value(5).toString();
            c.NumeroCheque = q.value(6).toInt();
            c.DataEmissao = lerDataCheque(q.value(7));
            c.DataPrevisao = lerDataCheque(q.value(8));
            c.Nominal = q.value(9).toString();
            c.Valor = Decimal::fromVariant(q.value(10), 2);
            c.TipoCheque = q.value(11).toInt();
            c.StatusCheque = q.value(12).toInt();
            guardados.push_back(c);
        }
        // Written once the listing is read: each row looks its agency up,
        // and a PostgreSQL connection reads one result at a time.
        q = QSqlQuery();
        for (const TnCheque& c : guardados) {
            m_cds->Append();
            escreverLinha(*m_cds, c, false, true);
            m_cds->Post();
        }
    }
    m_cds->MergeChangeLog();
    m_cds->First();
    m_cds->EnableControls();
}

void TnDovraDPTransacaoCheque::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    limparCampos();
    sugerirContaBancaria();
    sugerirValores();
    FStatusCad = stInserindo;
    if (form) nExecutarGancho(GanchoFormTransacaoCheque, *this, form);
    atualizar();
}

void TnDovraDPTransacaoCheque::limparCampos()
{
    // Client, dates and the own bank account stay for the next cheque.
    for (const char* n : {"pCodigoBanco", "pCodigoAgenciaBanc", "pNumeroConta", "pDigConta", "pNumeroChequeDovra", "pValor",
                          "pNominal"})
        Param(QString::fromLatin1(n)).SetValue(QVariant());
}

void TnDovraDPTransacaoCheque::sugerirContaBancaria()
{
    if (Param(QStringLiteral("pCodigoConta")).Visible) {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOPESSOACONTA, CODIGOCONTABANC from DOVRACONTA where CODIGOCONTA = ?"), {FConta->CodigoConta});
        if (q.next()) {
            Param(QStringLiteral("pCodigoPessoaFin")).SetValue(q.value(0));
            Param(QStringLiteral("pCodigoConta")).SetValue(q.value(1));
        }
        Param(QStringLiteral("pCodigoPessoaFin")).Enabled = false;
        Param(QStringLiteral("pCodigoConta")).Enabled = false;
    }
    TnParamItem& cliente = Param(QStringLiteral("pCodigoCliente"));
    if (!FConta->Cheques.isEmpty() && FConta->Cheques.first().CodigoPessoaFin > 0 && cliente.Visible && cliente.Enabled)
        cliente.SetAsInteger(FConta->Cheques.first().CodigoPessoaFin);
}

void TnDovraDPTransacaoCheque::sugerirValores()
{
    if (FTipoChamada != 2) return;
    if (FTransacao->Origem().size() == 1 && FTransacao->FinalidadeAcerto == 2 && FTransacao->OrigemCurrent)
        Param(QStringLiteral("pNominal")).SetAsString(FTransacao->OrigemCurrent->Titulo.NomePessoa);
    Decimal soma;
    for (const auto& d : FTransacao->Destino()) {
        if (!d->Viva()) continue;
        if (d->Cheques.isEmpty()) {
            soma = RoundValor(soma + d->ValorConta);
            continue;
        }
        for (const TnCheque& c : d->Cheques)
            if (c.StatusRegistro != 2) soma = RoundValor(soma + c.Valor);
    }
    Decimal total = FTransacao->TotalOrigem();
    if (total < Decimal()) total = -total;
    const Decimal resta = RoundValor(total - soma);
    if (resta > Decimal()) Param(QStringLiteral("pValor")).SetValue(QVariant::fromValue(resta));
}

QString TnDovraDPTransacaoCheque::TextoStatus() const
{
    if (FTipoProcesso == poSelecionarCheque) return {};
    switch (FStatusCad) {
    case stExcluindo: return QStringLiteral("Excluindo ");
    case stEditando: return QStringLiteral("Editando ");
    default: return QStringLiteral("Inserindo ");
    }
}

void TnDovraDPTransacaoCheque::atualizar()
{
    FCountCheque = 0;
    FTotalCheque = Decimal();
    const int editado = FStatusCad == stEditando ? m_hashEditado : 0;
    if (FConta)
        for (const TnCheque& c : FConta->Cheques) {
            if (c.StatusRegistro == 2 || (editado != 0 && c.HashCode == editado)) continue;
            ++FCountCheque;
            FTotalCheque = RoundValor(FTotalCheque + c.Valor);
        }
    if (OnAtualizar) OnAtualizar();
}

// ------------------------------------------------------------------ checks

void TnDovraDPTransacaoCheque::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    if (FTipoProcesso == poSelecionarCheque) return;
    TnParamItem& conta = Param(QStringLiteral("pCodigoConta"));
    if (conta.Visible &&
        !PegarTemRegistro(QStringLiteral("PESSOACONTABANC"),
                          TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ? and CODIGOCONTABANC = ?"),
                                     {Param(QStringLiteral("pCodigoPessoaFin")).GetAsInteger(), conta.GetAsInteger()})))
        throw EnParam(conta.Nome, TDovraMensagens::ContaBancNaoLocalizada());
    TnParamItem& cliente = Param(QStringLiteral("pCodigoCliente"));
    if (cliente.Visible && !PegarTemRegistro(QStringLiteral("PESSOAFINANCEIRO"),
                                             TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {cliente.GetAsInteger()})))
        throw EnParam(cliente.Nome, TDovraMensagens::ClienteFornecedorNaoLocalizada());
    TnParamItem& agencia = Param(QStringLiteral("pCodigoAgenciaBanc"));
    if (agencia.Visible && !PegarTemRegistro(QStringLiteral("AGENCIA"),
                                             TnCondicao(QStringLiteral("CODIGOAGENCIABANC = ?"), {agencia.GetAsInteger()})))
        throw EnParam(agencia.Nome, TDovraMensagens::AgenciaNaoLocalizada());
}

void TnDovraDPTransacaoCheque::VerificarMovimentoPosterior()
{
    if (m_cds->IsEmpty()) return;
    if (m_cds->FieldByName(campos::nDovraDPTransacaoCheque::INSERIDO)->AsInteger() != 1 ||
        m_cds->FieldByName(campos::DOVRACHEQUE::TIPOCHEQUE)->AsInteger() != 2)
        return;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select distinct AH.CODIGOACERTO from DOVRAACERTOCH AH join DOVRAACERTO AC on AC.CODIGOESCRIT = AH.CODIGOESCRIT "
                       "and AC.CODIGOACERTO = AH.CODIGOACERTO where AH.CODIGOESCRIT = ? and AH.CODIGOCHEQUE = ? "
                       "and AC.DATAACERTO >= ? and AC.CODIGOACERTO > ? order by AH.CODIGOACERTO"),
        {FTransacao->CodigoEscrit, m_cds->FieldByName(campos::DOVRACHEQUE::CODIGOCHEQUE)->AsInteger(), FTransacao->DataTransacao,
         FTransacao->CodigoTransacao});
    QStringList codigos;
    while (q.next()) codigos << q.value(0).toString();
    if (!codigos.isEmpty()) throw EnException(nDovraSChequeMovimentoPosterior + codigos.join(u';'));
}

void TnDovraDPTransacaoCheque::AoFecharForm()
{
    Decimal soma;
    bool tem = false;
    for (const TnCheque& c : FConta->Cheques)
        if (c.StatusRegistro != 2) {
            soma = RoundValor(soma + c.Valor);
            tem = true;
        }
    if (Param(QStringLiteral("pOperacaoFechar")).GetAsInteger() == 1) {
        if (soma > Decimal() && soma != FConta->ValorConta) throw EnException(nDovraSChequesDiferemConta);
        return;
    }
    // "Atualizar Valor Conta": a line with cheques is worth their sum.
    if (tem) FConta->SetValorConta(soma);
}

// ------------------------------------------------------------------ actions

void TnDovraDPTransacaoCheque::Executar()
{
    TnDMPowerParam::Executar();
    if (FTipoProcesso == poSelecionarCheque) {
        filtrarCheques();
        return;
    }
    cadastrarCheque();
    limparCampos();
    sugerirValores();
    if (Form()) Form()->AtualizarParametros();
}

void TnDovraDPTransacaoCheque::filtrarCheques()
{
    m_dataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    m_dataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    if (!m_dataInicial.isValid() && !m_dataFinal.isValid()) {
        m_cds->SetFiltered(false);
        return;
    }
    const QDate ini = m_dataInicial, fim = m_dataFinal;
    m_cds->Filter = [ini, fim](const TnClientDataSet& ds) {
        const QDate d = ds.FieldByName(campos::DOVRACHEQUE::DATAEMISSAO)->AsDate();
        return (!ini.isValid() || d >= ini) && (!fim.isValid() || d <= fim);
    };
    m_cds->SetFiltered(false);
    m_cds->SetFiltered(true);
    m_cds->First();
}

void TnDovraDPTransacaoCheque::lerCheque(TnCheque& c) const
{
    auto& self = const_cast<TnDovraDPTransacaoCheque&>(*this);
    const auto p = [&self](const char* n) -> TnParamItem& { return self.Param(QString::fromLatin1(n)); };
    if (p("pCodigoConta").Visible && p("pCodigoConta").GetAsInteger() >= 1) {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOAGENCIABANC, NRCONTABANC, DGCONTABANC from PESSOACONTABANC where CODIGOPESSOAFIN = ? "
                           "and CODIGOCONTABANC = ?"),
            {p("pCodigoPessoaFin").GetAsInteger(), p("pCodigoConta").GetAsInteger()});
        if (!q.next()) throw EnException(TDovraMensagens::ContaBancNaoLocalizada());
        c.CodigoPessoaFin = p("pCodigoPessoaFin").GetAsInteger();
        c.CodigoAgenciaBanc = q.value(0).toInt();
        c.CodigoBanco = bancoDaAgencia(c.CodigoAgenciaBanc);
        c.NrContaBanc = q.value(1).toString();
        c.DgContaBanc = q.value(2).toString();
        c.CodigoContaBanc = p("pCodigoConta").GetAsInteger();
    } else {
        c.CodigoPessoaFin = p("pCodigoCliente").GetAsInteger();
        c.CodigoAgenciaBanc = p("pCodigoAgenciaBanc").GetAsInteger();
        c.CodigoBanco = bancoDaAgencia(c.CodigoAgenciaBanc);
        c.NrContaBanc = p("pNumeroConta").GetAsString();
        c.DgContaBanc = p("pDigConta").GetAsString();
        c.CodigoContaBanc = 0;
    }
    c.NumeroCheque = p("pNumeroChequeDovra").GetAsInteger();
    c.DataEmissao = p("pDataEmissao").GetAsDate();
    if (p("pDataPrevisao").GetAsDate().isValid()) c.DataPrevisao = p("pDataPrevisao").GetAsDate();
    if (!p("pNominal").GetAsString().trimmed().isEmpty()) c.Nominal = p("pNominal").GetAsString();
    c.Valor = p("pValor").GetAsDecimal();
    c.Situacao = 0;
}

void TnDovraDPTransacaoCheque::adicionarChequeConta(TnCheque& c)
{
    if (c.HashCode == 0) c.HashCode = TnCheque::NovoHashCode();
    c.HashConta = FConta->HashCode;
    c.CodigoEscrit = FTransacao->CodigoEscrit;
    c.CodigoTransacao = FTransacao->CodigoTransacao;
    c.StatusCheque = FStatusCheque;
    c.StatusAtual = FStatusCheque;
    c.Historico = TCompensacaoCheque::Historico(FStatusCheque, c.DataEmissao);
    c.TipoCheque = tipoChequeLinha();
    c.Repassado = FTipoProcesso == poSelecionarCheque;
    FConta->ModoLcto = 2;
    FConta->AddCheque(c);
}

void TnDovraDPTransacaoCheque::removerChequeConta(int hashCode)
{
    for (int i = 0; i < FConta->Cheques.size(); ++i)
        if (FConta->Cheques[i].HashCode == hashCode) {
            FConta->DelCheque(i);
            return;
        }
}

void TnDovraDPTransacaoCheque::cadastrarCheque()
{
    if (FStatusCheque == 0) return;   // a line that takes no cheques
    try {
        if (FStatusCad == stEditando) {
            const int hash = m_hashEditado;
            if (!m_cds->Locate(QStringLiteral("HASHCODE"), {hash})) throw EnException(QStringLiteral("Cheque não localizado."));
            TnCheque* c = nullptr;
            for (TnCheque& x : FConta->Cheques)
                if (x.HashCode == hash) c = &x;
            if (!c) throw EnException(QStringLiteral("Cheque não localizado."));
            TnCheque novo = *c;
            lerCheque(novo);
            if (novo.Inserido) novo.StatusRegistro = 1;
            *c = novo;
            m_cds->Edit();
            escreverLinha(*m_cds, novo, true, novo.Inserido);
            m_cds->Post();
        } else {
            TnCheque c;
            lerCheque(c);
            c.StatusRegistro = 0;
            adicionarChequeConta(c);
            m_cds->Append();
            escreverLinha(*m_cds, c, true, false);
            m_cds->Post();
        }
    } catch (const EnException& e) {
        if (m_cds->State() != TnDataSetState::Browse) m_cds->Cancel();
        throw EnException(TDovraMensagens::ErroInserirCheque() + QStringLiteral(". ") + e.Message());
    }
    FTransacao->TemAlteracao = true;
    FStatusCad = stInserindo;
    atualizar();
}

void TnDovraDPTransacaoCheque::SelecionarCheque()
{
    if (m_cds->IsEmpty()) return;
    if (m_cds->FieldByName(campos::nDovraDPTransacaoCheque::SELECIONAR)->AsInteger() == 1) {
        if (FStatusCad == stEditando) CancelarEdicao();
        VerificarMovimentoPosterior();
        removerChequeConta(m_cds->FieldByName(campos::nDovraDPTransacaoCheque::HASHCODE)->AsInteger());
        m_cds->Edit();
        m_cds->FieldByName(campos::nDovraDPTransacaoCheque::SELECIONAR)->SetValue(0);
        m_cds->Post();
    } else {
        TnCheque c = chequeDaLinha(*m_cds);
        c.HashCode = TnCheque::NovoHashCode();
        c.CodigoPessoaFin = c.CodigoPessoaFin > 0 ? c.CodigoPessoaFin : FTransacao->CodigoPessoaFin;
        adicionarChequeConta(c);
        m_cds->Edit();
        m_cds->FieldByName(campos::nDovraDPTransacaoCheque::SELECIONAR)->SetValue(1);
        m_cds->FieldByName(campos::nDovraDPTransacaoCheque::HASHCODE)->SetValue(c.HashCode);
        m_cds->Post();
        m_cds->Next();
    }
    FTransacao->TemAlteracao = true;
    atualizar();
}

void TnDovraDPTransacaoCheque::EditarCheque()
{
    if (FTipoProcesso == poSelecionarCheque || m_cds->IsEmpty()) return;
    if (m_cds->FieldByName(campos::nDovraDPTransacaoCheque::SELECIONAR)->AsInteger() != 1) return;
    VerificarMovimentoPosterior();
    const TnCheque c = chequeDaLinha(*m_cds);
    if (c.CodigoContaBanc > 0) {
        Param(QStringLiteral("pCodigoConta")).SetAsInteger(c.CodigoContaBanc);
    } else {
        Param(QStringLiteral("pCodigoCliente")).SetAsInteger(c.CodigoPessoaFin);
        Param(QStringLiteral("pCodigoAgenciaBanc")).SetAsInteger(c.CodigoAgenciaBanc);
        Param(QStringLiteral("pNumeroConta")).SetAsString(c.NrContaBanc);
        Param(QStringLiteral("pDigConta")).SetAsString(c.DgContaBanc);
    }
    Param(QStringLiteral("pNumeroChequeDovra")).SetAsInteger(c.NumeroCheque);
    Param(QStringLiteral("pDataEmissao")).SetAsDate(c.DataEmissao);
    Param(QStringLiteral("pValor")).SetValue(QVariant::fromValue(c.Valor));
    if (c.DataPrevisao.isValid()) Param(QStringLiteral("pDataPrevisao")).SetAsDate(c.DataPrevisao);
    if (!c.Nominal.isEmpty()) Param(QStringLiteral("pNominal")).SetAsString(c.Nominal);
    FStatusCad = stEditando;
    m_hashEditado = c.HashCode;
    if (Form()) Form()->AtualizarParametros();
    atualizar();
}

void TnDovraDPTransacaoCheque::CancelarEdicao()
{
    FStatusCad = stInserindo;
    limparCampos();
    sugerirContaBancaria();
    sugerirValores();
    if (Form()) Form()->AtualizarParametros();
    atualizar();
}

void TnDovraDPTransacaoCheque::ExcluirCheque()
{
    if (FTipoProcesso == poSelecionarCheque || m_cds->IsEmpty()) return;
    if (m_cds->FieldByName(campos::nDovraDPTransacaoCheque::SELECIONAR)->AsInteger() != 1) return;
    VerificarMovimentoPosterior();
    FStatusCad = stExcluindo;
    if (OnAtualizar) OnAtualizar();
    if (nMessageDlg(nDovraSExcluirRegistroAtual, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) == 0) {
        removerChequeConta(m_cds->FieldByName(campos::nDovraDPTransacaoCheque::HASHCODE)->AsInteger());
        m_cds->Delete();
        FTransacao->TemAlteracao = true;
    }
    CancelarEdicao();
}
